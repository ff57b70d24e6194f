#!/usr/bin/env bash
# Fails when a C or C++ file under web/ includes anything but the public
# headers (<velto/...>) and the standard library's headers: the web code
# reaches the core only through the public class or the C interface, like
# any other user of the library. Quoted includes count as reaching in.
set -euo pipefail
web="${1:-$(dirname "$0")/../../web}"

standard=" algorithm any array atomic bitset cassert cctype cerrno cfenv cfloat charconv chrono cinttypes climits
  clocale cmath codecvt complex condition_variable csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring
  ctime cuchar cwchar cwctype deque exception execution filesystem forward_list fstream functional future
  initializer_list iomanip ios iosfwd iostream istream iterator limits list locale map memory memory_resource mutex
  new numeric optional ostream queue random ratio regex scoped_allocator set shared_mutex sstream stack stdexcept
  streambuf string string_view system_error thread tuple type_traits typeindex typeinfo unordered_map
  unordered_set utility valarray variant vector
  assert.h ctype.h errno.h float.h inttypes.h limits.h locale.h math.h setjmp.h signal.h stdarg.h stdbool.h
  stddef.h stdint.h stdio.h stdlib.h string.h time.h uchar.h wchar.h wctype.h "
standard=$(echo $standard)

status=0
while IFS= read -r -d '' file; do
  while IFS=: read -r line text; do
    header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*//' <<<"$text")
    case "$header" in
      \<velto/*\>) continue ;;
      \<*\>)
        name=${header#<}
        name=${name%>}
        [[ " $standard " == *" $name "* ]] && continue
        ;;
    esac
    echo "${file#"$web"/}:$line includes $header: web code may include only <velto/...> and standard headers"
    status=1
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find "$web" -name node_modules -prune -o -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.hpp' -o -name '*.h' -o -name '*.c' \) -print0)
exit "$status"
