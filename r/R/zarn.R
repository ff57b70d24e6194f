zarn_parse <- function(pattern) {
  .Call(`_zarn_cpp_zarn_parse`, pattern)
}
