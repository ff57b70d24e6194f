# zarn_infer(): the properties every inferred zarn has, whatever pattern the
# inference picks, and the refusals of arguments it cannot use.

# Whether text is something a zarn pattern can describe: printable ASCII, at
# most 1999 bytes.
describable <- function(text) {
  vapply(text, function(t) {
    bytes <- as.integer(charToRaw(t))
    length(bytes) <= 1999L && all(bytes >= 0x20 & bytes <= 0x7E)
  }, logical(1), USE.NAMES = FALSE)
}

# Checks the promises of an inferred zarn `z` for the column `x`.
expect_inference <- function(z, x, max_outliers, label) {
  expect_s3_class(z, "zarn")
  expect_identical(class(z), "zarn")
  expect_s3_class(zarn_parse(z$pattern), "zarn")

  read <- x[!is.na(x)]
  outliers <- attr(z, "outliers")
  expect_identical(names(outliers), c("text", "count"), label = label)
  expect_identical(attr(z, "texts"), length(read), label = label)
  expect_identical(attr(z, "distinct"), length(unique(read)), label = label)
  expect_identical(attr(z, "missing"), sum(is.na(x)), label = label)
  expect_identical(attr(z, "accepted") + sum(outliers$count), attr(z, "texts"), label = label)

  # Every text read is accepted unless it is an outlier; no outlier is.
  kept <- !(read %in% outliers$text)
  expect_true(all(zarn_accepts(read[kept], z)), label = label)
  expect_identical(sum(kept), attr(z, "accepted"), label = label)
  expect_false(any(zarn_accepts(outliers$text, z)), label = label)

  # The outliers are distinct texts of the column with their counts, most
  # frequent first; describable ones stay within the allowed share.
  expect_false(anyDuplicated(outliers$text) > 0, label = label)
  expect_true(all(outliers$text %in% read), label = label)
  expect_identical(outliers$count, vapply(outliers$text, function(t) sum(read == t), integer(1), USE.NAMES = FALSE),
                   label = label)
  expect_false(is.unsorted(rev(outliers$count)), label = label)
  expect_true(sum(outliers$count[describable(outliers$text)]) <= max_outliers * length(read), label = label)
}

# Columns drawn from zarns, with repeats, NA and junk mixed in.
columns <- function() {
  set.seed(26)
  sources <- list(standard_zarn("uk-postcode"), standard_zarn("eircode"), standard_zarn("nl-postcode"),
                  standard_zarn("flight-designator"), zarn_parse("\\A{2}\\-\\9{3}"), zarn_parse("#[1-999]"))
  lapply(sources, function(source) {
    values <- zarn_sample(source, 12)
    column <- sample(values, 80, replace = TRUE)
    c(column, NA, "N/A", "caf\u00e9", "")[sample(84)]
  })
}

test_that("an inferred zarn compiles, accepts every text it does not list as an outlier, and its counts add up", {
  for (column in columns()) {
    for (unify in c(TRUE, FALSE)) {
      for (max_outliers in c(0, 0.01, 0.2)) {
        z <- zarn_infer(column, max_outliers = max_outliers, unify = unify)
        expect_inference(z, column, max_outliers, label = paste(column[1], unify, max_outliers))
      }
    }
  }
})

test_that("the order of the texts changes nothing", {
  for (column in columns()) {
    z <- zarn_infer(column)
    shuffled <- zarn_infer(rev(column))
    expect_identical(shuffled$pattern, z$pattern)
    expect_identical(attributes(shuffled), attributes(z))
  }
})

test_that("a column spelled one way keeps its spelling as the canonical form", {
  set.seed(28)
  for (source in list(standard_zarn("eircode"), zarn_parse("\\A{2}\\-\\9{3}"))) {
    column <- sample(zarn_sample(source, 15), 60, replace = TRUE)
    z <- zarn_infer(column, max_outliers = 0)
    expect_identical(zarn_canonical_form(column, z), column)
  }
})

test_that("a factor is read as its labels and NA elements are not read", {
  x <- c("b1", NA, "a1", "b1", "b1", NA)
  from_character <- zarn_infer(x, max_outliers = 0)
  from_factor <- zarn_infer(factor(x, levels = c("b1", "z9", "a1")), max_outliers = 0)
  expect_identical(from_factor$pattern, from_character$pattern)
  expect_identical(attributes(from_factor), attributes(from_character))
  expect_identical(attr(from_character, "texts"), 4L)
  expect_identical(attr(from_character, "distinct"), 2L)
  expect_identical(attr(from_character, "missing"), 2L)
})

test_that("text no pattern can describe is an outlier, given back as the column's own string", {
  utf8 <- "caf\u00e9"
  latin1 <- iconv(utf8, "UTF-8", "latin1")
  long <- strrep("x", 2^20)
  x <- c(rep(c("ab1", "cd2", "ef3"), 150), utf8, latin1, "tab\there", long)
  z <- zarn_infer(x)
  expect_true(all(zarn_accepts(c("ab1", "cd2", "ef3"), z)))
  expect_identical(attr(z, "accepted"), 450L)
  expect_identical(attr(z, "texts"), 454L)
  # The two spellings of the word differ in their bytes, so they are two
  # distinct texts, each given back with its own encoding.
  expect_identical(attr(z, "distinct"), 7L)
  outliers <- attr(z, "outliers")
  expect_identical(outliers$count, rep(1L, 4))
  expect_setequal(lapply(outliers$text, charToRaw),
                  lapply(c(utf8, latin1, "tab\there", long), charToRaw))
  expect_setequal(Encoding(outliers$text), c("UTF-8", "latin1", "unknown", "unknown"))
})

test_that("arguments it cannot use and columns with nothing to infer from give clear errors", {
  nothing <- "`x` holds no text to infer from: it is empty or all NA."
  indescribable <- paste("`x` holds no text that a zarn pattern can describe: zarn patterns describe printable",
                         "ASCII texts of at most 1999 bytes.")
  cases <- list(
    list(quote(zarn_infer(1:3)), "`x` must be a character vector or a factor, not an integer vector."),
    list(quote(zarn_infer(list("a"))), "`x` must be a character vector or a factor, not a list vector."),
    list(quote(zarn_infer(TRUE)), "`x` must be a character vector or a factor, not a logical vector."),
    list(quote(zarn_infer(Sys.Date())), "`x` must be a character vector or a factor, not an object of class Date."),
    list(quote(zarn_infer("a", max_outliers = -0.1)), "`max_outliers` must be a single number from 0 to 1."),
    list(quote(zarn_infer("a", max_outliers = 1.5)), "`max_outliers` must be a single number from 0 to 1."),
    list(quote(zarn_infer("a", max_outliers = NA)), "`max_outliers` must be a single number from 0 to 1."),
    list(quote(zarn_infer("a", max_outliers = NaN)), "`max_outliers` must be a single number from 0 to 1."),
    list(quote(zarn_infer("a", max_outliers = "0.1")), "`max_outliers` must be a single number from 0 to 1."),
    list(quote(zarn_infer("a", max_outliers = c(0.1, 0.2))), "`max_outliers` must be a single number from 0 to 1."),
    list(quote(zarn_infer("a", max_outliers = NULL)), "`max_outliers` must be a single number from 0 to 1."),
    list(quote(zarn_infer("a", unify = NA)), "`unify` must be TRUE or FALSE."),
    list(quote(zarn_infer("a", unify = "yes")), "`unify` must be TRUE or FALSE."),
    list(quote(zarn_infer("a", unify = 1)), "`unify` must be TRUE or FALSE."),
    list(quote(zarn_infer("a", unify = c(TRUE, TRUE))), "`unify` must be TRUE or FALSE."),
    list(quote(zarn_infer(character())), nothing),
    list(quote(zarn_infer(NULL)), nothing),
    list(quote(zarn_infer(c(NA, NA))), nothing),
    list(quote(zarn_infer(factor(c(NA, NA)))), nothing),
    list(quote(zarn_infer(c(NA, "caf\u00e9", strrep("x", 2000)))), indescribable)
  )
  for (case in cases) {
    condition <- condition_of(eval(case[[1]]))
    expect_identical(conditionMessage(condition), case[[2]], label = deparse(case[[1]]))
    expect_null(conditionCall(condition))
  }
  expect_s3_class(zarn_infer("a", max_outliers = 1L), "zarn")
  expect_s3_class(zarn_infer("a", max_outliers = 0L, unify = FALSE), "zarn")
})

test_that("print() shows the counts and the first outliers", {
  odd <- sprintf("odd%02d\t", 1:12)
  z <- zarn_infer(c(rep(c("ab1", "cd2"), 1000), NA, odd, odd[1]))
  shown <- capture.output(printed <- print(z))
  expect_identical(printed, z)
  expect_identical(shown[1], paste("<zarn>", z$pattern))
  expect_identical(shown[4], "  inferred from 2,013 texts (14 distinct; 1 NA not read): 2,000 accepted, 13 left out")
  expect_identical(shown[5], "  outliers, most frequent first:")
  expect_identical(shown[6], "    \"odd01\\t\"  2")
  expect_identical(shown[7], "    \"odd02\\t\"  1")
  expect_length(shown, 16L)
  expect_identical(shown[16], "    ... and 2 more")

  plain <- capture.output(print(zarn_infer(c("ab1", "ab1", "cd2"), max_outliers = 0)))
  expect_match(plain[4], "^  inferred from 3 texts \\(2 distinct\\): 3 accepted, 0 left out$")
  expect_length(plain, 4L)
  expect_length(capture.output(print(zarn_parse("\\A"))), 3L)
})

test_that("an inferred zarn saved and read back keeps its counts and works", {
  z <- zarn_infer(c("ab1", "cd2", "cd2", "caf\u00e9"), max_outliers = 0)
  path <- tempfile(fileext = ".rds")
  on.exit(unlink(path))
  saveRDS(z, path)
  back <- readRDS(path)
  expect_identical(attributes(back), attributes(z))
  expect_identical(zarn_accepts(c("ab1", "cd2"), back), c(TRUE, TRUE))
})
