#' Accept, encode and canonicalise text
#'
#' These functions take text first and the zarn second, so they pipe. Text is
#' a character vector or a factor (read as its labels); each element is
#' answered on its own.
#'
#' * `zarn_accepts()`: whether the zarn accepts each text; `FALSE` for `NA`.
#' * `zarn_encode()`: the encoded value of each text, the number of its
#'   canonical form from 1 to [zarn_max_encoded_value()]; 0 for text that is
#'   not accepted and for `NA`.
#' * `zarn_canonical_form()`: each text rewritten into its canonical
#'   spelling; `NA` for text that is not accepted and for `NA`.
#'
#' Encoded values are an integer vector when the zarn's maximum encoded value
#' is at most 2147483647 and a double vector otherwise (exact up to 2^53), so
#' every result for one zarn has the same type.
#'
#' @param text A character vector or a factor.
#' @param zarn A zarn from [zarn_parse()] or [standard_zarn()], or a single
#'   pattern string.
#' @return A logical vector, a vector of encoded values, or a character
#'   vector, as long as `text`.
#' @seealso [zarn_decode()] turns values back into canonical texts.
#' @export
#' @examples
#' uk <- standard_zarn("uk-postcode")
#' raw <- c("SW1A 1AA", "sw1a1aa", "SW1A1AA", NA, "junk")
#' zarn_accepts(raw, uk)
#' zarn_canonical_form(raw, uk)
#' zarn_encode(raw, uk)
#'
#' # A pattern string works in place of a zarn
#' zarn_accepts(c("A1", "1A"), "\\A\\9")
zarn_accepts <- function(text, zarn) {
  by_label(text, zarn, function(p, t) .Call(`_zarn_cpp_zarn_accepts`, p, t), FALSE)
}

#' @rdname zarn_accepts
#' @export
zarn_encode <- function(text, zarn) {
  by_label(text, zarn, function(p, t) .Call(`_zarn_cpp_zarn_encode`, p, t), 0L)
}

#' @rdname zarn_accepts
#' @export
zarn_canonical_form <- function(text, zarn) {
  by_label(text, zarn, function(p, t) .Call(`_zarn_cpp_zarn_canonical_form`, p, t), NA_character_)
}

# Applies an operation to text; a factor is answered once per level.
by_label <- function(text, zarn, operation, missing) {
  pointer <- zarn_pointer(zarn)
  if (is.factor(text)) {
    codes <- as.integer(text)
    codes[is.na(codes)] <- nlevels(text) + 1L
    answers <- operation(pointer, levels(text))
    return(c(answers, missing)[codes])
  }
  operation(pointer, as_text(text))
}

as_text <- function(text) {
  if (is.character(text)) return(text)
  if (is.null(text) || (is.logical(text) && all(is.na(text)))) return(as.character(text))
  stop(sprintf("`text` must be a character vector or a factor, not %s.", describe_type(text)), call. = FALSE)
}

# What x is, for messages: "an integer vector", "a function", "an object of
# class Date".
describe_type <- function(x) {
  if (is.object(x)) return(paste("an object of class", class(x)[1L]))
  noun <- if (is.function(x)) "function" else if (is.atomic(x) || is.list(x)) paste(typeof(x), "vector") else typeof(x)
  with_article(noun)
}

with_article <- function(noun) paste(if (grepl("^[aeiouAEIOU]", noun)) "an" else "a", noun)

#' Decode and check encoded values
#'
#' `zarn_decode()` turns encoded values back into canonical texts: `NA` for 0
#' and for `NA`. `zarn_check_values()` validates values before they are used
#' elsewhere and returns them as the zarn's value type (integer when the
#' maximum encoded value is at most 2147483647, double otherwise); it refuses
#' `NA`.
#'
#' Both refuse, with an error naming the first offending element, values that
#' are not whole, negative, or above [zarn_max_encoded_value()].
#'
#' @param values An integer or double vector of encoded values.
#' @inheritParams zarn_accepts
#' @return `zarn_decode()`: a character vector; `zarn_check_values()`: an
#'   integer or double vector. Both as long as `values`.
#' @export
#' @examples
#' nl <- standard_zarn("nl-postcode")
#' values <- zarn_encode(c("1012AB", "1012 ab", "9999 ZZ"), nl)
#' values
#' zarn_decode(values, nl)
#' zarn_check_values(c(1, 2, 0), nl)
#' try(zarn_check_values(c(1, 2.5), nl))
zarn_decode <- function(values, zarn) {
  .Call(`_zarn_cpp_zarn_decode`, zarn_pointer(zarn), values, "values")
}

#' @rdname zarn_decode
#' @export
zarn_check_values <- function(values, zarn) {
  .Call(`_zarn_cpp_zarn_check_values`, zarn_pointer(zarn), values, "values")
}

#' Figures of a zarn
#'
#' `zarn_max_encoded_value()` is the number of canonical texts, the largest
#' encoded value, as a double (rounded above 2^53; `format()` of a zarn shows
#' it in exact digits). `zarn_max_length()` is the length of the longest
#' canonical text.
#'
#' @inheritParams zarn_accepts
#' @return A double and an integer of length 1.
#' @export
#' @examples
#' uk <- standard_zarn("uk-postcode")
#' zarn_max_encoded_value(uk)
#' zarn_max_length(uk)
zarn_max_encoded_value <- function(zarn) {
  .Call(`_zarn_cpp_zarn_max_encoded_value`, zarn_pointer(zarn))
}

#' @rdname zarn_max_encoded_value
#' @export
zarn_max_length <- function(zarn) {
  .Call(`_zarn_cpp_zarn_max_length`, zarn_pointer(zarn))
}
