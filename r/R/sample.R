#' Random canonical texts
#'
#' Draws `n` canonical texts of a zarn uniformly, with replacement. The
#' values are drawn from R's random number generator, so [set.seed()] makes
#' the draw repeatable: sixteen random bits at a time, rejecting draws at or
#' above the maximum encoded value, so that every value is equally likely.
#'
#' R's numbers hold whole numbers exactly up to 2^53, so only zarns whose
#' maximum encoded value is at most 2^53 can be sampled.
#'
#' @param n The number of texts, a whole number.
#' @inheritParams zarn_accepts
#' @return A character vector of `n` canonical texts.
#' @export
#' @examples
#' set.seed(1)
#' zarn_sample(standard_zarn("eircode"), 5)
zarn_sample <- function(zarn, n) {
  if (!is.numeric(n) || length(n) != 1L || is.na(n) || n < 0 || n != trunc(n)) {
    stop("`n` must be a single whole number, 0 or more.", call. = FALSE)
  }
  pointer <- zarn_pointer(zarn)
  if (.Call(`_zarn_cpp_zarn_storage`, pointer) == 2L) {
    stop(sprintf("This zarn has %s canonical texts, more than R numbers can count exactly (2^53); it cannot be sampled.",
                 .Call(`_zarn_cpp_zarn_max_encoded_value_text`, pointer)), call. = FALSE)
  }
  max <- .Call(`_zarn_cpp_zarn_max_encoded_value`, pointer)
  .Call(`_zarn_cpp_zarn_decode`, pointer, uniform_values(n, max), "values")
}

# n values drawn uniformly from 1 to max (at most 2^53): draws of as many
# random bits as max - 1 needs, made of 16-bit pieces, kept when below max.
uniform_values <- function(n, max) {
  bits <- 1
  while (2^bits < max) bits <- bits + 1
  pieces <- ceiling(bits / 16)
  top_bits <- bits - 16 * (pieces - 1)
  values <- numeric()
  while (length(values) < n) {
    wanted <- n - length(values)
    tries <- ceiling(wanted * 1.1) + 8
    chunks <- matrix(floor(stats::runif(tries * pieces) * 65536), nrow = pieces)
    chunks[pieces, ] <- chunks[pieces, ] %% 2^top_bits
    draws <- colSums(chunks * 65536^(seq_len(pieces) - 1))
    values <- c(values, utils::head(draws[draws < max], wanted) + 1)
  }
  values
}
