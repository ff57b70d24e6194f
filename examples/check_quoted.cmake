# Fails unless the file DOCUMENT quotes the whole file QUOTED as it stands,
# so that the README cannot drift from the examples it shows.
file(READ ${DOCUMENT} document)
file(READ ${QUOTED} quoted)
string(FIND "${document}" "${quoted}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${DOCUMENT} does not quote ${QUOTED} as it stands")
endif()
