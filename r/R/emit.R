#' Generate code for a zarn
#'
#' Writes self-contained source code in C, C++, C# or JavaScript that
#' accepts, encodes, decodes and canonicalises exactly as the zarn does,
#' without the zarn library.
#'
#' @inheritParams zarn_accepts
#' @param language The output language: `"c"`, `"cpp"`, `"csharp"` or
#'   `"javascript"`.
#' @param name The prefix of every generated identifier, an ASCII identifier
#'   (or `""` for bare names).
#' @param value_type The integer type of encoded values in the generated
#'   code: one of `"int8"`, `"uint8"`, `"int16"`, `"uint16"`, `"int32"`,
#'   `"uint32"`, `"int64"`, `"uint64"`. `NULL` picks the smallest that holds
#'   the zarn's maximum encoded value.
#' @param margin Text put at the start of every non-empty line.
#' @param newline The line ending.
#' @param indent One level of indentation.
#' @param layout How the generated code walks the zarn's machines:
#'   `"switch"`, one switch over the states per machine, or `"tables"`,
#'   loops over tables of constant data, which run faster. Both have the same
#'   public names, signatures and answers.
#' @return A string holding the generated source.
#' @export
#' @examples
#' code <- zarn_emit("\\A\\9", "c", name = "grid")
#' cat(substr(code, 1, 300))
#' tables <- zarn_emit("\\A\\9", "javascript", name = "grid", layout = "tables")
zarn_emit <- function(zarn, language = c("c", "cpp", "csharp", "javascript"), name, value_type = NULL,
                      margin = "", newline = "\n", indent = "    ", layout = c("switch", "tables")) {
  pointer <- zarn_pointer(zarn)
  language <- match.arg(language)
  layout <- match.arg(layout)
  codes <- c(csharp = 0L, javascript = 1L, c = 2L, cpp = 3L)
  if (is.null(value_type)) {
    value_type <- smallest_value_type(.Call(`_zarn_cpp_zarn_max_encoded_value_text`, pointer))
  }
  value_type <- match.arg(value_type, names(value_type_capacities))
  value_code <- match(value_type, names(value_type_capacities)) - 1L
  if (layout == "switch") {
    return(.Call(`_zarn_cpp_zarn_emit`, pointer, codes[[language]], name, value_code, margin, newline, indent))
  }
  .Call(`_zarn_cpp_zarn_emit_with_layout`, pointer, codes[[language]], name, value_code, margin, newline, indent,
        match(layout, c("switch", "tables")) - 1L)
}

value_type_capacities <- c(
  int8 = "127", uint8 = "255", int16 = "32767", uint16 = "65535", int32 = "2147483647",
  uint32 = "4294967295", int64 = "9223372036854775807", uint64 = "18446744073709551615"
)

# The first value type whose capacity, compared as exact digits, holds max.
smallest_value_type <- function(max) {
  fits <- nchar(value_type_capacities) > nchar(max) |
    (nchar(value_type_capacities) == nchar(max) & value_type_capacities >= max)
  names(value_type_capacities)[which(fits)[1L]]
}
