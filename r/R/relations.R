#' Compare two zarns
#'
#' `zarn_compare()` tells how two zarns relate in three respects: the texts
#' they accept (`accepted_text`), their encodings, that is the pairs of
#' accepted text and value (`encoding`), and their canonical texts
#' (`canonical_forms`). Each is `"equal"`, `"subset_of"` (the first zarn's set
#' is a proper subset of the second's), `"superset_of"` or `"incomparable"`.
#'
#' Deciding the encodings may take more work than `budget` allows; then
#' `zarn_compare()` returns `NULL`.
#'
#' `zarn_first_divergent_value()` is the smallest value that the two zarns
#' decode to different canonical texts, or 0 when they agree on every value
#' both have.
#'
#' @param a,b Zarns or single pattern strings.
#' @param budget How many pairs of states the comparison of encodings may
#'   explore; a budget below 1 or `NA` means [zarn_default_budget()].
#' @return `zarn_compare()`: a named character vector of length 3, or `NULL`.
#'   `zarn_first_divergent_value()`: a double.
#' @export
#' @examples
#' zarn_compare(standard_zarn("flight-designator", "strict"), standard_zarn("flight-designator"))
#' zarn_compare("\\9\\9", "#[00-99]")
#' zarn_first_divergent_value("[abc]", "[abd]")
zarn_compare <- function(a, b, budget = zarn_default_budget()) {
  .Call(`_zarn_cpp_zarn_compare`, zarn_pointer(a, "a"), zarn_pointer(b, "b"), budget)
}

#' @rdname zarn_compare
#' @export
zarn_first_divergent_value <- function(a, b) {
  .Call(`_zarn_cpp_zarn_first_divergent_value`, zarn_pointer(a, "a"), zarn_pointer(b, "b"))
}
