#' Infer the pattern of a column
#'
#' Finds a zarn pattern for the format of a column of texts, from its
#' examples: it generalises positions to classes, sets, counts and decimal
#' ranges, unifies spellings that differ only by a separator or by case (so
#' that canonical forms are the column's majority spelling) and leaves out
#' rare junk as outliers. Repeats count; the order of the texts does not
#' matter.
#'
#' Missing values (`NA`) are not read: they count neither as texts nor as
#' outliers, and the attribute `missing` tells how many there were. Text that
#' no zarn pattern can describe (bytes outside printable ASCII, more than
#' 1999 bytes) is always an outlier.
#'
#' @param x A character vector or a factor (read as its labels): the
#'   column's texts.
#' @param max_outliers The largest share of the texts, from 0 to 1, that may
#'   be left out as outliers.
#' @param unify `TRUE` to unify spellings that differ by a separator or by
#'   case; `FALSE` for a pattern that accepts only the spellings seen.
#' @return A zarn, as [zarn_parse()] returns, with these attributes:
#'   * `texts`: the texts read, repeats counted;
#'   * `distinct`: the distinct texts read;
#'   * `accepted`: the texts read (repeats counted) that the zarn accepts;
#'   * `missing`: the elements of `x` that are `NA`, not read;
#'   * `outliers`: a data frame of the texts left out, with the columns
#'     `text` and `count`, most frequent first.
#'
#'   The counts are integers, or doubles when `x` is longer than
#'   2147483647. `print()` shows them and the first outliers.
#'
#'   A column with no text to infer from (empty, only `NA`, or only text
#'   that no pattern can describe) raises an error.
#' @export
#' @examples
#' codes <- c("AB-123", "CD-456", "ab-789", "EF 012", "GH-345", "N/A")
#' z <- zarn_infer(codes, max_outliers = 0.2)
#' z
#' attr(z, "outliers")
#' zarn_canonical_form(codes, z)
zarn_infer <- function(x, max_outliers = 0.01, unify = TRUE) {
  if (is.factor(x) || is.null(x) || (is.logical(x) && all(is.na(x)))) x <- as.character(x)
  if (!is.character(x)) {
    stop(sprintf("`x` must be a character vector or a factor, not %s.", describe_type(x)), call. = FALSE)
  }
  if (!is.numeric(max_outliers) || length(max_outliers) != 1L || is.na(max_outliers) ||
      max_outliers < 0 || max_outliers > 1) {
    stop("`max_outliers` must be a single number from 0 to 1.", call. = FALSE)
  }
  if (!isTRUE(unify) && !isFALSE(unify)) stop("`unify` must be TRUE or FALSE.", call. = FALSE)

  result <- .Call(`_zarn_cpp_zarn_infer`, x, as.double(max_outliers), unify)
  if (is.null(result)) {
    if (all(is.na(x))) stop("`x` holds no text to infer from: it is empty or all NA.", call. = FALSE)
    stop(paste("`x` holds no text that a zarn pattern can describe: zarn patterns describe printable ASCII",
               "texts of at most 1999 bytes."), call. = FALSE)
  }

  count <- if (length(x) <= .Machine$integer.max) as.integer else as.double
  z <- new_zarn(result$pattern, result$pointer)
  attr(z, "texts") <- count(result$texts)
  attr(z, "distinct") <- count(result$distinct)
  attr(z, "accepted") <- count(result$accepted)
  attr(z, "missing") <- count(result$missing)
  attr(z, "outliers") <- data.frame(text = result$outliers$text, count = count(result$outliers$count),
                                    stringsAsFactors = FALSE)
  z
}

# The lines print() adds for an inferred zarn: its counts and its first
# outliers.
format_inference <- function(x, shown = 10L) {
  counted <- function(n) format(n, scientific = FALSE, big.mark = ",")
  outliers <- attr(x, "outliers")
  left_out <- sum(as.double(outliers$count))
  missing <- if (attr(x, "missing") > 0) sprintf("; %s NA not read", counted(attr(x, "missing"))) else ""
  lines <- sprintf("  inferred from %s texts (%s distinct%s): %s accepted, %s left out",
                   counted(attr(x, "texts")), counted(attr(x, "distinct")), missing, counted(attr(x, "accepted")),
                   counted(left_out))
  if (nrow(outliers) == 0L) return(lines)
  first <- utils::head(outliers, shown)
  texts <- encodeString(first$text, quote = "\"")
  lines <- c(lines, "  outliers, most frequent first:",
             paste0("    ", format(texts), "  ",
                    vapply(first$count, counted, "")))
  if (nrow(outliers) > shown) lines <- c(lines, sprintf("    ... and %s more", counted(nrow(outliers) - shown)))
  lines
}
