#' Compile a zarn pattern
#'
#' `zarn_parse()` compiles a pattern into a zarn, the object that the other
#' functions of the package take. A zarn keeps its pattern: one saved with
#' [saveRDS()] or in a workspace and read back is compiled again the first
#' time it is used.
#'
#' Wherever a function takes a zarn, a single pattern string works too; it is
#' compiled once and kept in a small cache, so calling a function in a loop
#' with the same pattern does not compile it again.
#'
#' @param pattern A single string: the zarn pattern.
#' @return An object of class `"zarn"`.
#'
#'   A refused pattern raises an error of class
#'   `c("zarn_format_error", "error", "condition")` with the fields `code`
#'   (such as `"ZARN1027"`), `offset` and `length` (the offending bytes of the
#'   pattern, counted from 0) and `pattern`. Its message shows the diagnostic,
#'   the pattern and carets under the offending bytes.
#' @export
#' @examples
#' postcode <- zarn_parse("\\A\\A?\\9\\X? \\s!! \\9\\A\\A | GIR \\s!! 0AA")
#' postcode
#'
#' # A refused pattern raises a zarn_format_error
#' err <- tryCatch(zarn_parse("[z-a]"), zarn_format_error = function(e) e)
#' err$code
#' cat(conditionMessage(err), "\n")
zarn_parse <- function(pattern) {
  if (!is.character(pattern) || length(pattern) != 1L || is.na(pattern)) {
    stop("`pattern` must be a single string, not NA.", call. = FALSE)
  }
  result <- .Call(`_zarn_cpp_zarn_parse`, pattern)
  if (is.null(result$pointer)) stop(zarn_format_error(result, pattern))
  new_zarn(pattern, result$pointer)
}

# A zarn: its pattern and the handle compiled from it.
new_zarn <- function(pattern, pointer) {
  z <- new.env(parent = emptyenv())
  z$pattern <- pattern
  z$pointer <- pointer
  class(z) <- "zarn"
  z
}

#' @rdname zarn_parse
#' @param x An object.
#' @export
is_zarn <- function(x) inherits(x, "zarn")

zarn_format_error <- function(result, pattern) {
  message <- paste(c(result$summary, caret_lines(pattern, result$offset, result$length)), collapse = "\n")
  structure(
    class = c("zarn_format_error", "error", "condition"),
    list(message = message, call = NULL, code = result$code, offset = result$offset,
         length = result$length, pattern = pattern)
  )
}

# The line of the pattern that holds the offset, one column per character (a
# well-formed UTF-8 sequence as itself, other control or non-ASCII bytes as
# "?", a carriage return as a space, tabs kept), and carets under the
# offending bytes on the line below.
caret_lines <- function(pattern, offset, length) {
  bytes <- charToRaw(pattern)
  n <- length(bytes)
  first <- min(offset, n)
  last <- first + min(length, n - first)
  line_feeds <- which(bytes == as.raw(10L)) - 1
  start <- if (any(line_feeds < first)) max(line_feeds[line_feeds < first]) + 1 else 0
  end <- if (any(line_feeds >= first)) min(line_feeds[line_feeds >= first]) else n

  line <- character()
  carets <- character()
  marked <- FALSE
  at <- start
  while (at < end) {
    code <- as.integer(bytes[at + 1L])
    width <- 1L
    shown <- if (code == 9L) {
      "\t"
    } else if (code == 13L) {
      " "
    } else if (code >= 32L && code <= 126L) {
      rawToChar(bytes[at + 1L])
    } else {
      width <- utf8_width(bytes, at + 1L)
      if (width > 0L) rawToChar(bytes[at + seq_len(width)]) else {
        width <- 1L
        "?"
      }
    }
    line <- c(line, shown)
    if (at < first) {
      carets <- c(carets, if (code == 9L) "\t" else " ")
    } else if (at < last) {
      carets <- c(carets, "^")
      marked <- TRUE
    }
    at <- at + width
  }
  if (!marked) carets <- c(carets, "^")
  c(paste0("  ", paste(line, collapse = "")), paste0("  ", paste(carets, collapse = "")))
}

# Bytes in the well-formed UTF-8 sequence starting at `at` (1-based), or 0.
utf8_width <- function(bytes, at) {
  lead <- as.integer(bytes[at])
  width <- if (lead >= 0xC2 && lead <= 0xDF) 2L else if (lead >= 0xE0 && lead <= 0xEF) 3L else
    if (lead >= 0xF0 && lead <= 0xF4) 4L else 0L
  if (width == 0L || at + width - 1L > length(bytes)) return(0L)
  if (validUTF8(rawToChar(bytes[at + seq_len(width) - 1L]))) width else 0L
}

#' @export
format.zarn <- function(x, ...) {
  pointer <- zarn_pointer(x)
  c(
    paste0("<zarn> ", x$pattern),
    paste0("  maximum encoded value: ", .Call(`_zarn_cpp_zarn_max_encoded_value_text`, pointer)),
    paste0("  maximum length: ", .Call(`_zarn_cpp_zarn_max_length`, pointer)),
    if (!is.null(attr(x, "texts"))) format_inference(x)
  )
}

#' @export
print.zarn <- function(x, ...) {
  cat(format(x), sep = "\n")
  invisible(x)
}

# The compiled handle of a zarn or of a pattern string. A zarn read back from
# a file holds a cleared handle (a null external pointer) and is compiled
# again from its pattern.
zarn_pointer <- function(zarn, arg = "zarn") {
  if (inherits(zarn, "zarn")) {
    if (identical(zarn$pointer, the$null_pointer)) zarn$pointer <- zarn_parse(zarn$pattern)$pointer
    return(zarn$pointer)
  }
  if (is.character(zarn) && length(zarn) == 1L && !is.na(zarn)) return(cached_zarn(zarn)$pointer)
  stop(sprintf("`%s` must be a zarn or a single pattern string.", arg), call. = FALSE)
}

# Patterns given as strings, with their zarns, most recent last.
the <- new.env(parent = emptyenv())
the$patterns <- character()
the$zarns <- list()
cache_limit <- 64L

cached_zarn <- function(pattern) {
  at <- match(pattern, the$patterns)
  if (!is.na(at)) return(the$zarns[[at]])
  z <- zarn_parse(pattern)
  keep <- seq_along(the$patterns)
  if (length(keep) >= cache_limit) keep <- keep[-1L]
  the$patterns <- c(the$patterns[keep], pattern)
  the$zarns <- c(the$zarns[keep], list(z))
  z
}

.onLoad <- function(libname, pkgname) {
  the$null_pointer <- methods::new("externalptr")
}
