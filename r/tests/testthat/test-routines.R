# The registered routines: registration, argument conversion, handles and
# the errors they raise.

routine_table <- data.frame(
  name = c("accepts", "all_standard_zarns", "canonical_form", "check_values", "compare", "decode",
           "default_budget", "emit", "encode", "first_divergent_value", "max_encoded_value",
           "max_encoded_value_text", "max_length", "parse", "standard_pattern", "storage", "version"),
  arguments = c(2L, 0L, 2L, 3L, 3L, 3L, 0L, 8L, 2L, 2L, 1L, 1L, 1L, 1L, 2L, 1L, 0L)
)

test_that("the seventeen routines are registered as .Call routines with their arities, and nothing else", {
  registered <- getDLLRegisteredRoutines("zarn")
  calls <- registered$.Call
  expect_equal(names(calls), paste0("_zarn_cpp_zarn_", routine_table$name))
  expect_equal(unname(vapply(calls, function(r) r$numParameters, integer(1))), routine_table$arguments)
  expect_length(registered$.C, 0)
  expect_length(registered$.Fortran, 0)
  expect_length(registered$.External, 0)
  for (name in routine_table$name) expect_s3_class(routine(name), "NativeSymbolInfo")
})

test_that("symbols are forced: a routine named by a string is not found", {
  expect_error(.Call("_zarn_cpp_zarn_version", PACKAGE = "zarn"), "not available")
  expect_identical(call_routine("version"), "0.15.0")
  expect_identical(call_routine("default_budget"), 200000L)
})

test_that("a compiled pattern gives a list holding only its handle", {
  result <- call_routine("parse", "\\A\\9")
  expect_identical(names(result), "pointer")
  expect_identical(typeof(result$pointer), "externalptr")
})

test_that("only the first element of the pattern vector is parsed", {
  result <- call_routine("parse", c("\\A", "[z-a]"))
  expect_identical(names(result), "pointer")
  expect_identical(call_routine("max_encoded_value_text", result$pointer), "26")
})

test_that("a refused pattern gives its diagnostic as a list, without an error", {
  cases <- list(
    list(pattern = "[z-a]", code = "ZARN1027", offset = 2, length = 1,
         message = "A range in a character set must be written lowest first. Write 'a-z'."),
    list(pattern = "", code = "ZARN1033", offset = 0, length = 0,
         message = "An element is expected here, but the zarn ends.")
  )
  for (case in cases) {
    result <- call_routine("parse", case$pattern)
    expect_identical(names(result), c("code", "message", "offset", "length", "summary"))
    expect_identical(result$code, case$code)
    expect_identical(result$message, case$message)
    expect_identical(result$offset, case$offset)
    expect_identical(result$length, case$length)
    expect_identical(result$summary, sprintf("%s at %d..%d: %s", case$code, case$offset,
                                             case$offset + case$length, case$message))
  }
})

test_that("a missing or empty pattern vector is refused", {
  expect_error(call_routine("parse", NA_character_), "The pattern is missing")
  expect_error(call_routine("parse", character()), "The pattern is missing")
})

test_that("every operation refuses a cleared handle and an object that is not a handle, without a call", {
  z <- handle("\\A")
  operations <- list(
    accepts = function(h) call_routine("accepts", h, "A"),
    encode = function(h) call_routine("encode", h, "A"),
    canonical_form = function(h) call_routine("canonical_form", h, "A"),
    decode = function(h) call_routine("decode", h, 1, "values"),
    check_values = function(h) call_routine("check_values", h, 1, "values"),
    compare_first = function(h) call_routine("compare", h, z, 0L),
    compare_second = function(h) call_routine("compare", z, h, 0L),
    divergent_first = function(h) call_routine("first_divergent_value", h, z),
    divergent_second = function(h) call_routine("first_divergent_value", z, h),
    emit = function(h) call_routine("emit", h, 2L, "x", 7L, "", "\n", "  ", 0L),
    storage = function(h) call_routine("storage", h),
    max_encoded_value = function(h) call_routine("max_encoded_value", h),
    max_encoded_value_text = function(h) call_routine("max_encoded_value_text", h),
    max_length = function(h) call_routine("max_length", h)
  )
  for (name in names(operations)) {
    cleared <- condition_of(operations[[name]](cleared_handle()))
    expect_identical(conditionMessage(cleared),
                     "The zarn is no longer available. Parse its pattern again with zarn_parse().", label = name)
    expect_null(conditionCall(cleared))
    wrong <- condition_of(operations[[name]]("\\A"))
    expect_identical(conditionMessage(wrong), "Invalid input type, expected 'externalptr' actual 'character'",
                     label = name)
    expect_null(conditionCall(wrong))
  }
})

test_that("the second handle of a comparison is looked up first", {
  expect_error(call_routine("compare", "x", cleared_handle(), 0L), "no longer available")
  expect_error(call_routine("first_divergent_value", "x", cleared_handle()), "no longer available")
})

test_that("arguments are converted or refused with cpp11's messages", {
  z <- handle("\\A")
  expect_error(call_routine("accepts", z, 1), "Invalid input type, expected 'character' actual 'double'", fixed = TRUE)
  expect_error(call_routine("encode", z, factor("A")), "expected 'character' actual 'integer'", fixed = TRUE)
  expect_error(call_routine("parse", 1L), "expected 'character' actual 'integer'", fixed = TRUE)
  expect_error(call_routine("standard_pattern", "eircode", NULL), "expected 'character' actual 'NULL'",
               fixed = TRUE)
  expect_error(call_routine("decode", z, 1, c("values", "x")), "^Expected string vector of length 1$")
  expect_error(call_routine("check_values", z, 1, 1), "^Expected string vector of length 1$")
  expect_error(call_routine("compare", z, z, 2.5), "^Expected single integer value$")
  expect_error(call_routine("compare", z, z, c(1L, 2L)), "^Expected single integer value$")
  expect_error(call_routine("compare", z, z, TRUE), "^Expected single integer value$")
  expect_error(call_routine("emit", z, 2L, NA_character_, 7L, "", "\n", 1, 0L), "^Expected string vector of length 1$")
})

test_that("the comparison budget: below 1 or NA means the default, a whole double is taken as it is", {
  a <- handle("#[0!0!1-999]")
  b <- handle("#[001-999]")
  expected <- c(accepted_text = "superset_of", encoding = "superset_of", canonical_forms = "equal")
  for (budget in list(0L, -3L, NA_integer_, NA_real_, NA, 200000, 200000L)) {
    expect_identical(call_routine("compare", a, b, budget), expected, label = format(budget))
  }
  # The smallest budget that decides this pair, given as a double, decides it;
  # one less does not.
  enough <- Find(function(k) !is.null(call_routine("compare", a, b, k)), 1:100)
  expect_gt(enough, 1L)
  expect_identical(call_routine("compare", a, b, as.double(enough)), expected)
  expect_null(call_routine("compare", a, b, as.double(enough - 1L)))
})

test_that("a comparison that exhausts its budget gives NULL", {
  a <- handle("\\A{4}\\9{4}")
  b <- handle("\\A{4}\\9{3}[0-8]")
  expect_null(call_routine("compare", a, b, 1L))
  expect_identical(call_routine("compare", a, b, 0L),
                   c(accepted_text = "superset_of", encoding = "incomparable", canonical_forms = "superset_of"))
})

test_that("an error inside an operation leaves the handles usable", {
  z <- handle("#[001-999]")
  expect_error(call_routine("check_values", z, c(1, 1000), "values"), "above")
  expect_error(call_routine("emit", z, 9L, "x", 7L, "", "\n", "  ", 0L), "The language is not an output language.")
  expect_error(call_routine("accepts", z, 1), "Invalid input type")
  expect_identical(call_routine("encode", z, c("001", "999")), c(1L, 999L))
  expect_identical(call_routine("decode", z, 5L, "values"), "005")
})

test_that("a collected handle frees its zarn and leaves other handles alone", {
  keep <- handle("\\9")
  for (i in 1:50) handle("\\9")
  invisible(gc())
  expect_identical(call_routine("accepts", keep, c("1", "x")), c(TRUE, FALSE))
})
