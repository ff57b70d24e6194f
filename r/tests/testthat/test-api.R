# The R functions on top of the routines.

postcode <- "\\A\\A?\\9\\X? \\s!! \\9\\A\\A | GIR \\s!! 0AA"

test_that("a refused pattern raises a zarn_format_error with its fields", {
  err <- condition_of(zarn_parse("ab[z-a]"))
  expect_s3_class(err, c("zarn_format_error", "error", "condition"), exact = TRUE)
  expect_identical(err$code, "ZARN1027")
  expect_identical(err$offset, 4)
  expect_identical(err$length, 1)
  expect_identical(err$pattern, "ab[z-a]")
  expect_null(conditionCall(err))
  expect_identical(conditionMessage(err), paste(
    "ZARN1027 at 4..5: A range in a character set must be written lowest first. Write 'a-z'.",
    "  ab[z-a]",
    "      ^",
    sep = "\n"))
})

test_that("the error display of refused patterns", {
  expect_snapshot(error = TRUE, {
    zarn_parse("[z-a]")
    zarn_parse("")
    zarn_parse("\\A\\9 (\n\t[z-a] | \\9)")
    zarn_parse("#[1-9007199254740993]")
  })
})

test_that("the caret line counts characters, not bytes, and shows other bytes as ?", {
  err <- condition_of(zarn_parse("caf\u00e9 [z-a]"))
  expect_identical(err$code, "ZARN1032")
  expect_identical(c(err$offset, err$length), c(3, 2))
  lines <- strsplit(conditionMessage(err), "\n", fixed = TRUE)[[1]]
  expect_identical(lines[2:3], c("  caf\u00e9 [z-a]", "     ^"))
  expect_identical(zarn:::caret_lines("a\rb\001c", 3, 1), c("  a b?c", "     ^"))
  expect_identical(zarn:::caret_lines(rawToChar(as.raw(c(0x61, 0xe9, 0x62))), 2, 1), c("  a?b", "    ^"))
  expect_identical(zarn:::caret_lines("ab\ncd", 5, 0), c("  cd", "    ^"))
})

test_that("zarn_parse refuses what is not one string", {
  for (bad in list(NA_character_, c("a", "b"), character(), 1, NULL)) {
    expect_error(zarn_parse(bad), "`pattern` must be a single string, not NA.", fixed = TRUE)
  }
})

test_that("a zarn prints its pattern and figures in exact digits", {
  expect_snapshot({
    zarn_parse(postcode)
    print(zarn_parse(numbers_up_to("18446744073709551614")))
  })
  expect_identical(format(zarn_parse("\\A")), c("<zarn> \\A", "  maximum encoded value: 26", "  maximum length: 1"))
})

test_that("operations take a zarn or a pattern string, which is compiled once", {
  z <- zarn_parse(postcode)
  text <- c("SW1A 1AA", "sw1a1aa", "SW1A1AA", NA, "junk")
  expect_identical(zarn_accepts(text, z), c(TRUE, FALSE, TRUE, FALSE, FALSE))
  expect_identical(zarn_accepts(text, postcode), zarn_accepts(text, z))
  expect_identical(zarn_canonical_form(text, postcode), c("SW1A 1AA", NA, "SW1A 1AA", NA, NA))
  expect_identical(zarn_encode(text, postcode), zarn_encode(text, z))
  first <- zarn:::cached_zarn(postcode)
  zarn_encode("B1 1AA", postcode)
  expect_identical(zarn:::cached_zarn(postcode), first)
  expect_error(zarn_accepts("a", 1), "`zarn` must be a zarn or a single pattern string.", fixed = TRUE)
  expect_error(zarn_accepts("a", c("a", "b")), "`zarn` must be a zarn or a single pattern string.", fixed = TRUE)
  expect_error(zarn_accepts("a", "[z-a]"), class = "zarn_format_error")
  expect_error(zarn_accepts("a", ""), class = "zarn_format_error")
})

test_that("the pattern cache keeps recent patterns and drops the oldest", {
  for (i in 1:70) zarn_accepts("1", sprintf("#[1-%d]", i))
  expect_lte(length(zarn:::the$patterns), 64)
  expect_identical(utils::tail(zarn:::the$patterns, 1), "#[1-70]")
})

test_that("factors are read as their labels, NA included", {
  z <- zarn_parse("#[0!0!1-999]")
  f <- factor(c("7", "07", NA, "x", "7"), levels = c("x", "7", "07", "unused"))
  expect_identical(zarn_accepts(f, z), c(TRUE, TRUE, FALSE, FALSE, TRUE))
  expect_identical(zarn_encode(f, z), c(7L, 7L, 0L, 0L, 7L))
  expect_identical(zarn_canonical_form(f, z), c("007", "007", NA, NA, "007"))
  expect_identical(zarn_accepts(factor(character()), z), logical())
})

test_that("text must be character, a factor or all NA", {
  z <- zarn_parse("\\9")
  expect_identical(zarn_accepts(c(NA, NA), z), c(FALSE, FALSE))
  expect_identical(zarn_canonical_form(NULL, z), character())
  expect_error(zarn_accepts(1:3, z), "`text` must be a character vector or a factor, not an integer vector.",
               fixed = TRUE)
  # The article fits the name that follows it.
  refused <- list(
    list(text = c(1.5, 2), what = "a double vector"),
    list(text = matrix(1:4, 2), what = "an integer vector"),
    list(text = TRUE, what = "a logical vector"),
    list(text = as.raw(1), what = "a raw vector"),
    list(text = 1i, what = "a complex vector"),
    list(text = expression(a), what = "an expression"),
    list(text = list("1"), what = "a list vector"),
    list(text = sum, what = "a function"),
    list(text = function(x) x, what = "a function"),
    list(text = new.env(), what = "an environment"),
    list(text = quote(a), what = "a symbol"),
    list(text = Sys.Date(), what = "an object of class Date"),
    list(text = structure(list(), class = "tbl"), what = "an object of class tbl")
  )
  for (case in refused) {
    expect_error(zarn_encode(case$text, z), paste0(", not ", case$what, "."), fixed = TRUE, info = case$what)
  }
})

test_that("values: decode, check and figures", {
  nl <- standard_zarn("nl-postcode")
  values <- zarn_encode(c("1012AB", "1012 ab", "9999 ZZ", NA), nl)
  expect_identical(values[c(2, 3, 4)], c(0L, 6760000L, 0L))
  expect_identical(zarn_decode(values, nl), c("1012 AB", NA, "9999 ZZ", NA))
  expect_identical(zarn_check_values(c(1, 0), nl), c(1L, 0L))
  expect_error(zarn_check_values(c(1, NA), nl), "values[2] is NA", fixed = TRUE)
  expect_identical(zarn_max_encoded_value(nl), 6760000)
  expect_identical(zarn_max_length(nl), 7L)
})

test_that("a data-frame workflow: validate, clean, key and count a column of postcodes", {
  surveys <- data.frame(
    respondent = 1:8,
    postcode = c("SW1A 1AA", "sw1a 1aa", "SW1A1AA", "EC1A 1BB", NA, "EC1A1BB", "not given", "W1A 0AX"),
    stringsAsFactors = TRUE
  )
  uk <- standard_zarn("uk-postcode")
  surveys$valid <- zarn_accepts(surveys$postcode, uk)
  surveys$clean <- zarn_canonical_form(surveys$postcode, uk)
  surveys$key <- zarn_encode(surveys$postcode, uk)
  expect_identical(surveys$valid, c(TRUE, FALSE, TRUE, TRUE, FALSE, TRUE, FALSE, TRUE))
  expect_identical(surveys$clean, c("SW1A 1AA", NA, "SW1A 1AA", "EC1A 1BB", NA, "EC1A 1BB", NA, "W1A 0AX"))
  counts <- aggregate(respondent ~ clean, data = surveys[surveys$valid, ], FUN = length)
  expect_identical(counts$clean, c("EC1A 1BB", "SW1A 1AA", "W1A 0AX"))
  expect_identical(counts$respondent, c(2L, 2L, 1L))
  expect_identical(zarn_decode(surveys$key, uk), surveys$clean)
  expect_identical(surveys$key[1], surveys$key[3])
})

test_that("a zarn read back with readRDS or from a workspace is compiled again", {
  z <- standard_zarn("flight-designator")
  file <- tempfile(fileext = ".rds")
  on.exit(unlink(file))
  saveRDS(z, file)
  back <- readRDS(file)
  expect_identical(back$pointer, methods::new("externalptr"))
  expect_error(call_routine("accepts", back$pointer, "AC861"), "no longer available")
  expect_identical(zarn_canonical_form(c("AC861", "ac861"), back), c("AC0861", NA))
  expect_false(identical(back$pointer, methods::new("externalptr")))
  expect_output(print(readRDS(file)), "maximum encoded value: 11958804")

  workspace <- tempfile(fileext = ".RData")
  on.exit(unlink(workspace), add = TRUE)
  saved <- new.env()
  saved$flights <- z
  save(list = "flights", envir = saved, file = workspace)
  loaded <- new.env()
  load(workspace, envir = loaded)
  expect_identical(zarn_encode("AC0861", loaded$flights), zarn_encode("AC0861", z))
})

test_that("a zarn still works after an error inside an operation", {
  z <- zarn_parse("#[001-999]")
  expect_error(zarn_decode(c(1, 5000), z), "above the zarn's maximum encoded value of 999")
  expect_error(zarn_check_values("1", z), "`values` must be integer or double.", fixed = TRUE)
  expect_error(zarn_emit(z, "c", name = "1x"))
  expect_identical(zarn_decode(c(1, 999), z), c("001", "999"))
})

test_that("standard zarns: lookup, table and messages", {
  table <- standard_zarns()
  expect_s3_class(table, "data.frame")
  expect_identical(names(table), c("id", "name", "variant", "pattern", "notes"))
  expect_identical(nrow(table), 10L)
  expect_identical(zarn_canonical_form("1012 ab", standard_zarn("NL-Postcode", "")), NA_character_)
  expect_identical(zarn_canonical_form("1012ab", standard_zarn("nl-postcode", "No-Separator")), NA_character_)
  expect_identical(zarn_canonical_form("1012 AB", standard_zarn("nl-postcode", "No-Separator")), "1012AB")
  expect_identical(zarn_canonical_form("B11AA", standard_zarn("uk-postcode", "padding-canonical")), "B1   1AA")
  expect_error(standard_zarn("nl-postcode "),
               "There is no standard zarn 'nl-postcode '. The standard zarns are uk-postcode, eircode, nl-postcode and flight-designator.",
               fixed = TRUE)
  expect_error(standard_zarn("EIRCODE", "hyphen-tolerant"),
               "The standard zarn 'eircode' has no variant 'hyphen-tolerant'. Its variants are default and no-separator.",
               fixed = TRUE)
  expect_error(standard_zarn("nl-postcode", "x"), "Its variants are default, no-separator and hyphen-tolerant.",
               fixed = TRUE)
  expect_error(standard_zarn(NA_character_), "`id` must be a single string.", fixed = TRUE)
})

test_that("comparisons and first divergent values", {
  strict <- standard_zarn("flight-designator", "strict")
  lenient <- standard_zarn("flight-designator")
  expect_identical(zarn_compare(strict, lenient),
                   c(accepted_text = "subset_of", encoding = "subset_of", canonical_forms = "equal"))
  expect_identical(zarn_compare("\\A{4}\\9{4}", "\\A{4}\\9{3}[0-8]", budget = 1L), NULL)
  expect_error(zarn_compare(strict, lenient, budget = 2.5), "^Expected single integer value$")
  expect_identical(zarn_first_divergent_value("[abc]", "[abd]"), 3)
  expect_error(zarn_compare(strict, 3), "`b` must be a zarn or a single pattern string.", fixed = TRUE)
})

test_that("code generation picks the smallest value type that holds the maximum", {
  value_type_of <- function(pattern) {
    code <- zarn_emit(pattern, "c", name = "p")
    regmatches(code, regexpr("u?int[0-9]+_t", code))
  }
  expect_identical(value_type_of("#[1-127]"), "int8_t")
  expect_identical(value_type_of("#[1-128]"), "uint8_t")
  expect_identical(value_type_of("#[1-65536]"), "int32_t")
  expect_identical(value_type_of(numbers_up_to("9223372036854775806")), "int64_t")
  expect_identical(value_type_of(numbers_up_to("9223372036854775807")), "uint64_t")
  expect_identical(zarn:::smallest_value_type("18446744073709551615"), "uint64")
  expect_identical(zarn:::smallest_value_type("2147483648"), "uint32")
  code <- zarn_emit("\\A\\9", "cpp", name = "grid", value_type = "uint64", margin = "// ", newline = "\r\n")
  expect_match(code, "uint64_t")
  expect_match(code, "\r\n")
  expect_error(zarn_emit("\\A", "fortran", name = "x"), "should be one of")
  expect_error(zarn_emit("#[1-999]", "c", name = "x", value_type = "int8"))
})

test_that("zarn_emit writes either layout and refuses others", {
  switched <- zarn_emit("\\9 \\s!! \\A", "javascript", name = "p")
  expect_identical(zarn_emit("\\9 \\s!! \\A", "javascript", name = "p", layout = "switch"), switched)
  tables <- zarn_emit("\\9 \\s!! \\A", "javascript", name = "p", layout = "tables")
  expect_false(identical(tables, switched))
  expect_match(tables, "function pAccepts(text)", fixed = TRUE)
  expect_match(tables, "Uint8Array", fixed = TRUE)
  expect_error(zarn_emit("\\9", "c", name = "p", layout = "graph"), "should be one of")
})

test_that("sampling honours set.seed and draws every canonical text alike", {
  z <- zarn_parse("#[0!0!1-999]")
  set.seed(7)
  first <- zarn_sample(z, 50)
  set.seed(7)
  expect_identical(zarn_sample(z, 50), first)
  expect_true(all(zarn_canonical_form(first, z) == first))
  expect_identical(zarn_sample(z, 0), character())

  set.seed(11)
  draws <- zarn_sample("[abc]", 30000)
  counts <- as.vector(table(factor(draws, levels = c("a", "b", "c"))))
  expect_true(all(abs(counts - 10000) < 400))  # about 4.9 standard deviations

  set.seed(3)
  values <- zarn:::uniform_values(20000, 5)
  expect_setequal(unique(values), 1:5)
  expect_true(all(abs(tabulate(values) - 4000) < 320))

  set.seed(5)
  wide <- zarn:::uniform_values(4000, 2^53)
  expect_true(all(wide >= 1 & wide <= 2^53 & wide == trunc(wide)))
  expect_gt(mean(wide > 2^52), 0.45)
  expect_identical(zarn_accepts(zarn_sample(numbers_up_to("9007199254740991"), 5), numbers_up_to("9007199254740991")),
                   rep(TRUE, 5))
  expect_error(zarn_sample(numbers_up_to("18446744073709551614"), 1), "cannot be sampled")
  expect_error(zarn_sample(z, -1), "`n` must be a single whole number")
  expect_error(zarn_sample(z, 1.5), "`n` must be a single whole number")
})

test_that("version and default budget", {
  expect_identical(zarn_version(), "0.15.0")
  expect_identical(zarn_default_budget(), 200000L)
})
