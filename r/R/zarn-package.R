#' zarn: validate, encode and clean codes with finite patterns
#'
#' A zarn pattern describes a finite set of texts such as postcodes, flight
#' numbers or identifiers. [zarn_parse()] compiles one; the other functions
#' take text or values first and the zarn (or a pattern string) second, so
#' they pipe.
#'
#' @keywords internal
#' @useDynLib zarn, .registration = TRUE
#' @importFrom methods new
"_PACKAGE"
