# Speed of the R package against base R and stringi on a column of 10^6
# UK-postcode-like texts: validating (zarn_accepts against grepl(perl = TRUE)
# and stringi::stri_detect_regex) and cleaning (zarn_canonical_form against a
# toupper(sub()) normaliser and its stringi counterpart). The pattern accepts
# postcodes in either case, with or without the space, and prints them upper
# case with the space. Every contender's answers are checked against zarn's
# before timing. Run: Rscript bench/r/postcodes.R [number of texts]
suppressPackageStartupMessages({
  library(zarn)
  library(bench)
})
has_stringi <- requireNamespace("stringi", quietly = TRUE)

args <- commandArgs(trailingOnly = TRUE)
n <- if (length(args) > 0) as.integer(args[1]) else 1e6

# Postcodes as files spell them: mostly well formed, some without the space,
# in lower case, with a hyphen or two spaces, or junk.
make_postcodes <- function(n) {
  set.seed(20261215)
  pick <- function(set, k = n) sample(set, k, replace = TRUE)
  outward <- ifelse(runif(n) < 0.5, paste0(pick(LETTERS), pick(0:9)), paste0(pick(LETTERS), pick(LETTERS), pick(0:9)))
  tail <- ifelse(runif(n) < 0.3, as.character(pick(c(0:9, LETTERS))), "")
  inward <- paste0(pick(0:9), pick(LETTERS), pick(LETTERS))
  separator <- pick(c(" ", "", "  ", "-"), n)
  separator[runif(n) < 0.75] <- " "
  text <- paste0(outward, tail, separator, inward)
  lower <- runif(n) < 0.1
  text[lower] <- tolower(text[lower])
  junk <- runif(n) < 0.05
  text[junk] <- pick(c("", "n/a", "unknown", "GIR 0AA", "gir0aa", "SW1A 1AAA"), sum(junk))
  text
}

pattern <- "\\C( \\A\\A?\\9\\X? \\s!! \\9\\A\\A | GIR \\s!! 0AA )"
rx <- "^(?:([A-Z][A-Z]?[0-9][0-9A-Z]?) ?([0-9][A-Z][A-Z])|(GIR) ?(0AA))$"
rx_any_case <- "^(?:[A-Za-z][A-Za-z]?[0-9][0-9A-Za-z]? ?[0-9][A-Za-z][A-Za-z]|[Gg][Ii][Rr] ?0[Aa][Aa])$"

base_normalise <- function(text) {
  upper <- toupper(text)
  ok <- grepl(rx, upper, perl = TRUE)
  out <- rep(NA_character_, length(text))
  out[ok] <- sub(rx, "\\1\\3 \\2\\4", upper[ok], perl = TRUE)
  out
}

stringi_normalise <- function(text) {
  upper <- stringi::stri_trans_toupper(text)
  ok <- stringi::stri_detect_regex(upper, rx)
  out <- rep(NA_character_, length(text))
  out[ok] <- stringi::stri_replace_first_regex(upper[ok], rx, "$1$3 $2$4")
  out
}

text <- make_postcodes(n)
uk <- zarn_parse(pattern)

accepted <- zarn_accepts(text, uk)
canonical <- zarn_canonical_form(text, uk)
stopifnot(identical(accepted, grepl(rx_any_case, text, perl = TRUE)),
          identical(canonical, base_normalise(text)))
if (has_stringi) {
  stopifnot(identical(accepted, stringi::stri_detect_regex(text, rx_any_case)),
            identical(canonical, stringi_normalise(text)))
}
cat(sprintf("%d texts, %.1f%% accepted, %.1f%% already canonical\n", n, 100 * mean(accepted),
            100 * mean(canonical == text, na.rm = TRUE) * mean(accepted)))

run <- function(exprs) {
  marks <- bench::mark(exprs = exprs, iterations = 10, check = FALSE, memory = FALSE, filter_gc = FALSE,
                       env = globalenv())
  data.frame(contender = names(exprs), median_ms = round(as.numeric(marks$median) * 1000, 1))
}

validate <- list(
  zarn_accepts = quote(zarn_accepts(text, uk)),
  grepl_perl = quote(grepl(rx_any_case, text, perl = TRUE))
)
clean <- list(
  zarn_canonical_form = quote(zarn_canonical_form(text, uk)),
  toupper_sub = quote(base_normalise(text))
)
if (has_stringi) {
  validate$stri_detect_regex <- quote(stringi::stri_detect_regex(text, rx_any_case))
  clean$stringi_normalise <- quote(stringi_normalise(text))
}

report <- function(title, exprs) {
  table <- run(exprs)
  peers <- table$median_ms[-1]
  table$vs_zarn <- round(table$median_ms / table$median_ms[1], 1)
  cat("\n", title, "\n", sep = "")
  print(table, row.names = FALSE)
  cat(sprintf("zarn is %.1fx faster than the fastest peer\n", min(peers) / table$median_ms[1]))
}
report("validate", validate)
report("clean", clean)
