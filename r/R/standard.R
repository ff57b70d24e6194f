#' Standard zarns
#'
#' The package holds a table of ready-made patterns: UK postcodes, Irish
#' Eircodes, Dutch postcodes and flight designators, each in named variants.
#' `standard_zarns()` lists the table; `standard_zarn()` compiles one row. Ids
#' and variants are matched without regard to the case of the letters A to
#' Z; an empty variant means `"default"`.
#'
#' @param id The id of a standard zarn, such as `"uk-postcode"`.
#' @param variant The variant, `"default"` unless given.
#' @return `standard_zarn()`: a zarn. `standard_zarns()`: a data frame with
#'   the character columns `id`, `name`, `variant`, `pattern` and `notes`
#'   (Markdown), one row per variant.
#' @export
#' @examples
#' standard_zarns()[, c("id", "variant")]
#' standard_zarn("nl-postcode", "no-separator")
#' zarn_canonical_form("1012 ab", standard_zarn("NL-Postcode"))
standard_zarn <- function(id, variant = "default") {
  for (arg in list(list(id, "id"), list(variant, "variant"))) {
    if (!is.character(arg[[1L]]) || length(arg[[1L]]) != 1L || is.na(arg[[1L]])) {
      stop(sprintf("`%s` must be a single string.", arg[[2L]]), call. = FALSE)
    }
  }
  pattern <- .Call(`_zarn_cpp_zarn_standard_pattern`, id, variant)
  if (is.na(pattern)) stop(no_standard_zarn(id, variant), call. = FALSE)
  zarn_parse(pattern)
}

#' @rdname standard_zarn
#' @export
standard_zarns <- function() {
  as.data.frame(.Call(`_zarn_cpp_zarn_all_standard_zarns`), stringsAsFactors = FALSE)
}

# What the table holds, for an id or variant that it does not.
no_standard_zarn <- function(id, variant) {
  table <- standard_zarns()
  rows <- tolower_ascii(table$id) == tolower_ascii(id)
  if (!any(rows)) {
    return(sprintf("There is no standard zarn '%s'. The standard zarns are %s.", id,
                   join_list(unique(table$id))))
  }
  sprintf("The standard zarn '%s' has no variant '%s'. Its variants are %s.", table$id[rows][1L], variant,
          join_list(table$variant[rows]))
}

tolower_ascii <- function(x) chartr("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", x)

join_list <- function(items) {
  n <- length(items)
  if (n < 2L) return(paste(items, collapse = ""))
  paste0(paste(items[-n], collapse = ", "), " and ", items[n])
}

#' Version and default budget
#'
#' `zarn_version()` is the version of the zarn library. `zarn_default_budget()`
#' is the work budget that [zarn_compare()] uses when it is given none.
#'
#' @return A string; an integer.
#' @export
#' @examples
#' zarn_version()
#' zarn_default_budget()
zarn_version <- function() {
  .Call(`_zarn_cpp_zarn_version`)
}

#' @rdname zarn_version
#' @export
zarn_default_budget <- function() {
  .Call(`_zarn_cpp_zarn_default_budget`)
}
