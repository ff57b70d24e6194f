# Speed of the R package against base R on a column of 10^6 UK-postcode-like
# texts, two thirds of them valid: validating (zarn_accepts against grepl(perl
# = TRUE) with the equivalent anchored regex) and cleaning
# (zarn_canonical_form against a one-pass sub(perl = TRUE) normaliser, which
# upper-cases and puts the space in one replacement; it leaves refused text
# as it is where zarn gives NA, so it does less). stringi's detector joins
# when it is installed.
#
# Each contender runs on the column as it was made, whose strings lie in
# memory in order, and on the same column after sample(), whose strings lie
# scattered as they do after sorting, sampling or joining a data frame.
# Every contender's answers are checked against zarn's before timing.
#
# Run: Rscript bench/r/postcodes.R [number of texts]
suppressPackageStartupMessages({
  library(zarn)
  library(bench)
})
has_stringi <- requireNamespace("stringi", quietly = TRUE)

args <- commandArgs(trailingOnly = TRUE)
n <- if (length(args) > 0) as.integer(args[1]) else 1e6

# Postcodes as files spell them: well formed, without the space or in lower
# case (all valid), and a third refused: a hyphen or two spaces, a digit
# where the area's letter belongs, or junk. The pieces are made first and
# each text once at the end, so the texts lie in memory in the order of the
# vector.
make_postcodes <- function(n) {
  set.seed(20261215)
  pick <- function(set) sample(set, n, replace = TRUE)
  kind <- sample(c("spaced", "bare", "lower", "hyphen", "two_spaces", "digit_first", "junk"), n, replace = TRUE,
                 prob = c(0.45, 0.12, 0.07, 0.09, 0.08, 0.09, 0.10))
  area <- ifelse(runif(n) < 0.5, pick(LETTERS), paste0(pick(LETTERS), pick(LETTERS)))
  area[kind == "digit_first"] <- as.character(pick(0:9))[kind == "digit_first"]
  district <- paste0(pick(0:9), ifelse(runif(n) < 0.3, pick(c(0:9, LETTERS)), ""))
  outward <- paste0(area, district)
  inward <- paste0(pick(0:9), pick(LETTERS), pick(LETTERS))
  separator <- c(spaced = " ", bare = "", lower = " ", hyphen = "-", two_spaces = "  ", digit_first = " ",
                 junk = "")[kind]
  lower <- kind == "lower"
  outward[lower] <- tolower(outward[lower])
  inward[lower] <- tolower(inward[lower])
  junk <- kind == "junk"
  outward[junk] <- sample(c("", "n/a", "unknown", "GIR 0AA", "gir0aa", "SW1A 1AAA", "tbc"), sum(junk), replace = TRUE)
  inward[junk] <- ""
  paste0(outward, separator, inward)
}

pattern <- "\\C( \\A\\A?\\9\\X? \\s!! \\9\\A\\A | GIR \\s!! 0AA )"
rx <- "^(?:[A-Za-z][A-Za-z]?[0-9][0-9A-Za-z]? ?[0-9][A-Za-z][A-Za-z]|[Gg][Ii][Rr] ?0[Aa][Aa])$"
# The same language with the parts to keep in groups 1 and 2 of either
# branch (a branch reset group), upper-cased by \U in the replacement.
rx_parts <- "^(?|([A-Za-z][A-Za-z]?[0-9][0-9A-Za-z]?) ?([0-9][A-Za-z][A-Za-z])|([Gg][Ii][Rr]) ?(0[Aa][Aa]))$"
sub_normalise <- function(text) sub(rx_parts, "\\U\\1 \\2", text, perl = TRUE)

ordered <- make_postcodes(n)
scattered <- ordered[sample(n)]
invisible(gc())
uk <- zarn_parse(pattern)

accepted <- zarn_accepts(ordered, uk)
canonical <- zarn_canonical_form(ordered, uk)
stopifnot(identical(accepted, grepl(rx, ordered, perl = TRUE)),
          identical(ifelse(accepted, canonical, ordered), sub_normalise(ordered)),
          identical(zarn_canonical_form(scattered, uk), canonical[match(scattered, ordered)]))
if (has_stringi) stopifnot(identical(accepted, stringi::stri_detect_regex(ordered, rx)))
cat(sprintf("%d texts, %.1f%% accepted, %.1f%% of them already canonical, %d distinct\n", n, 100 * mean(accepted),
            100 * mean((canonical == ordered)[accepted]), length(unique(ordered))))

median_ms <- function(exprs) {
  marks <- bench::mark(exprs = exprs, iterations = 10, check = FALSE, memory = FALSE, filter_gc = FALSE,
                       env = globalenv())
  round(as.numeric(marks$median) * 1000, 1)
}

# One row per contender: its median time on the ordered and on the scattered
# column, and how many times zarn's time each is.
report <- function(title, calls) {
  on <- function(text_name) lapply(calls, function(call) do.call(substitute, list(call, list(text = as.name(text_name)))))
  table <- data.frame(contender = names(calls), ordered_ms = median_ms(on("ordered")),
                      scattered_ms = median_ms(on("scattered")))
  table$ordered_x <- round(table$ordered_ms / table$ordered_ms[1], 1)
  table$scattered_x <- round(table$scattered_ms / table$scattered_ms[1], 1)
  cat("\n", title, "\n", sep = "")
  print(table, row.names = FALSE)
}

validate <- list(
  zarn_accepts = quote(zarn_accepts(text, uk)),
  grepl_perl = quote(grepl(rx, text, perl = TRUE))
)
if (has_stringi) validate$stri_detect_regex <- quote(stringi::stri_detect_regex(text, rx))
clean <- list(
  zarn_canonical_form = quote(zarn_canonical_form(text, uk)),
  sub_perl = quote(sub_normalise(text))
)
report("validate: median ms over 10 runs; _x: times zarn's", validate)
report("clean: median ms over 10 runs; _x: times zarn's", clean)
