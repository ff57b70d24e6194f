# The registered routines: registration, argument conversion, handles and
# the errors they raise.

# The routine table, in registration order: the routine's operation and its
# number of arguments.
routine_table <- read.table(header = TRUE, stringsAsFactors = FALSE, text = "
  name                    arguments
  accepts                 2
  all_standard_zarns      0
  canonical_form          2
  check_values            3
  compare                 3
  decode                  3
  default_budget          0
  emit                    7
  emit_with_layout        8
  encode                  2
  first_divergent_value   2
  infer                   3
  max_encoded_value       1
  max_encoded_value_text  1
  max_length              1
  parse                   1
  standard_pattern        2
  storage                 1
  version                 0
")

test_that("the routines are registered as .Call routines with their arities, and nothing else", {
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
    emit = function(h) call_routine("emit", h, 2L, "x", 7L, "", "\n", "  "),
    emit_with_layout = function(h) call_routine("emit_with_layout", h, 2L, "x", 7L, "", "\n", "  ", 1L),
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
  expect_error(call_routine("emit", z, 2L, NA_character_, 7L, "", "\n", 1), "^Expected string vector of length 1$")
  expect_error(call_routine("emit_with_layout", z, 2L, "x", 7L, "", "\n", "\t", 0.5), "^Expected single integer value$")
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
  expect_error(call_routine("emit", z, 9L, "x", 7L, "", "\n", "  "), "The language is not an output language.")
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

test_that("emit takes seven arguments and writes the switch layout; its refusals keep their own messages", {
  z <- handle("\\A\\9")
  text <- .Call(`_zarn_cpp_zarn_emit`, z, 2L, "name", 7L, "", "\n", "\t")
  expect_type(text, "character")
  expect_length(text, 1L)
  expect_match(text, "static inline bool name_accepts(const char *text, size_t text_length)\n{\n\tint state", fixed = TRUE)
  expect_identical(text, call_routine("emit_with_layout", z, 2L, "name", 7L, "", "\n", "\t", 0L))
  expect_identical(text, zarn_emit("\\A\\9", "c", name = "name", value_type = "uint64", indent = "\t"))

  refusals <- list(
    list(call = function() .Call(`_zarn_cpp_zarn_emit`, cleared_handle(), 2L, "name", 7L, "", "\n", "\t"),
         message = "The zarn is no longer available. Parse its pattern again with zarn_parse()."),
    list(call = function() .Call(`_zarn_cpp_zarn_emit`, z, 2L, "1x", 7L, "", "\n", "\t"),
         message = "'1x' is not an ASCII identifier: it starts with '1'."),
    list(call = function() .Call(`_zarn_cpp_zarn_emit`, z, 2L, "name", 0L, "", "\n", "\t"),
         message = "This zarn encodes 260 values, which does not fit the value type."),
    list(call = function() .Call(`_zarn_cpp_zarn_emit`, z, 2L, "name", 8L, "", "\n", "\t"),
         message = "The value type is not one of the zarn value types."),
    list(call = function() .Call(`_zarn_cpp_zarn_emit`, z, 4L, "name", 7L, "", "\n", "\t"),
         message = "The language is not an output language.")
  )
  for (refusal in refusals) {
    condition <- condition_of(refusal$call())
    expect_identical(conditionMessage(condition), refusal$message)
    expect_null(conditionCall(condition))
  }
})

test_that("emit_with_layout takes the layout last and refuses a layout that is not one", {
  z <- handle("\\9 \\s!! \\A")
  switched <- call_routine("emit_with_layout", z, 1L, "p", 7L, "", "\n", "  ", 0L)
  tables <- call_routine("emit_with_layout", z, 1L, "p", 7L, "", "\n", "  ", 1L)
  expect_identical(switched, call_routine("emit", z, 1L, "p", 7L, "", "\n", "  "))
  expect_false(identical(tables, switched))
  expect_identical(tables, zarn_emit("\\9 \\s!! \\A", "javascript", name = "p", value_type = "uint64",
                                     indent = "  ", layout = "tables"))
  for (layout in list(2L, -1L, 256L, NA_integer_)) {
    expect_error(call_routine("emit_with_layout", z, 1L, "p", 7L, "", "\n", "  ", layout),
                 "^The layout is not one of the layouts of generated code\\.$", label = format(layout))
  }
})

test_that("infer gives the pattern, its handle, the counts and the outliers, or NULL for nothing to infer from", {
  x <- c("b1", NA, "a1", "b1", "caf\u00e9", "b1")
  result <- call_routine("infer", x, 0, TRUE)
  expect_identical(names(result), c("pattern", "pointer", "texts", "distinct", "accepted", "missing", "outliers"))
  expect_identical(typeof(result$pointer), "externalptr")
  expect_identical(names(call_routine("parse", result$pattern)), "pointer")
  expect_identical(c(result$texts, result$distinct, result$missing), c(5, 3, 1))
  expect_identical(result$outliers, list(text = "caf\u00e9", count = 1))
  expect_identical(result$accepted, 4)
  expect_identical(call_routine("accepts", result$pointer, c("a1", "b1")), c(TRUE, TRUE))

  expect_null(call_routine("infer", character(), 0.01, TRUE))
  expect_null(call_routine("infer", NA_character_, 0.01, FALSE))
  expect_null(call_routine("infer", "caf\u00e9", 0.01, TRUE))
})

test_that("infer refuses arguments it cannot use, without a call", {
  refusals <- list(
    list(call = function() call_routine("infer", 1, 0.01, TRUE),
         message = "Invalid input type, expected 'character' actual 'double'"),
    list(call = function() call_routine("infer", "a", c(0.1, 0.2), TRUE), message = "Expected single double value"),
    list(call = function() call_routine("infer", "a", 1.5, TRUE), message = "max_outliers must be a share from 0 to 1."),
    list(call = function() call_routine("infer", "a", -0.1, TRUE), message = "max_outliers must be a share from 0 to 1."),
    list(call = function() call_routine("infer", "a", NA_real_, TRUE), message = "max_outliers must be a share from 0 to 1."),
    list(call = function() call_routine("infer", "a", 0.01, NA), message = "unify must be TRUE or FALSE."),
    list(call = function() call_routine("infer", "a", 0.01, 1L), message = "unify must be TRUE or FALSE."),
    list(call = function() call_routine("infer", "a", 0.01, c(TRUE, FALSE)), message = "unify must be TRUE or FALSE.")
  )
  for (refusal in refusals) {
    condition <- condition_of(refusal$call())
    expect_identical(conditionMessage(condition), refusal$message)
    expect_null(conditionCall(condition))
  }
})
