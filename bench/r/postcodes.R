# Speed of the R package against base R on a column of 10^6 UK-postcode-like
# texts, two thirds of them valid: validating (zarn_accepts against grepl(perl
# = TRUE) with the equivalent anchored regex) and cleaning
# (zarn_canonical_form against a one-pass sub(perl = TRUE) normaliser, which
# upper-cases and puts the space in one replacement; it leaves refused text
# as it is where zarn gives NA, so it does less). stringi's detector joins
# when it is installed.
#
# Each contender runs on the column as it was made, whose strings lie in
# memory in order, on the same column after sample(), whose strings lie
# scattered as they do after sorting, sampling or joining a data frame, and
# on a column of as many rows drawn from 20000 of its texts, which repeats
# them as real tables do.
# Every contender's answers are checked against zarn's before timing.
#
# Run: Rscript bench/r/postcodes.R [number of texts]
options(width = 120)
library(zarn)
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
# A column of repeats, as a table of customers repeats their postcodes: n
# rows drawn from 20000 of the texts.
repeated <- ordered[sample(min(n, 20000), n, replace = TRUE)]
invisible(gc())
uk <- zarn_parse(pattern)

accepted <- zarn_accepts(ordered, uk)
canonical <- zarn_canonical_form(ordered, uk)
stopifnot(identical(accepted, grepl(rx, ordered, perl = TRUE)),
          identical(ifelse(accepted, canonical, ordered), sub_normalise(ordered)),
          identical(zarn_canonical_form(scattered, uk), canonical[match(scattered, ordered)]),
          identical(zarn_canonical_form(repeated, uk), canonical[match(repeated, ordered)]))
if (has_stringi) stopifnot(identical(accepted, stringi::stri_detect_regex(ordered, rx)))
cat(sprintf("%d texts, %.1f%% accepted, %.1f%% of them already canonical, %d distinct\n", n, 100 * mean(accepted),
            100 * mean((canonical == ordered)[accepted]), length(unique(ordered))))

# CPU time of the R process (user and system), so that time spent waiting
# for a core on a shared machine does not count. Contenders take turns,
# round after round, so that a burst of other load falls on all of them
# alike; each one's median over the rounds is reported.
rounds <- 10
cpu_seconds <- function() sum(proc.time()[c("user.self", "sys.self")])
median_ms <- function(calls) {
  times <- matrix(NA_real_, rounds, length(calls), dimnames = list(NULL, names(calls)))
  for (round in seq_len(rounds)) {
    for (k in names(calls)) {
      start <- cpu_seconds()
      eval(calls[[k]], globalenv())
      times[round, k] <- cpu_seconds() - start
    }
  }
  round(apply(times, 2, stats::median) * 1000)
}

# One row per contender: its median time on each column, and how many times
# zarn's time each is.
columns <- c("ordered", "scattered", "repeated")
report <- function(title, calls) {
  runs <- list()
  for (column in columns) {
    for (k in names(calls)) {
      runs[[paste(k, column)]] <- do.call(substitute, list(calls[[k]], list(text = as.name(column))))
    }
  }
  times <- median_ms(runs)
  table <- data.frame(contender = names(calls))
  for (column in columns) {
    ms <- unname(times[paste(names(calls), column)])
    table[[paste0(column, "_ms")]] <- ms
    table[[paste0(column, "_x")]] <- sprintf("%.1f", ms / ms[1])
  }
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
report(sprintf("validate: median CPU ms over %d rounds; _x: times zarn's", rounds), validate)
report(sprintf("clean: median CPU ms over %d rounds; _x: times zarn's", rounds), clean)
