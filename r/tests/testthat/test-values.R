# Vectorised operations: value vectors and their storage codes, the value
# check, missing and empty inputs, the standard table.

test_that("value vectors are integers up to 2147483647 and doubles above, decided by the zarn", {
  cases <- list(
    list(last = "2147483646", storage = 0L, type = "integer"),
    list(last = "2147483647", storage = 1L, type = "double"),
    list(last = "9007199254740991", storage = 1L, type = "double"),
    list(last = "9007199254740992", storage = 2L, type = "double"),
    list(last = "18446744073709551614", storage = 2L, type = "double")
  )
  for (case in cases) {
    z <- handle(numbers_up_to(case$last))
    label <- case$last
    expect_identical(call_routine("storage", z), case$storage, label = label)
    expect_identical(typeof(call_routine("encode", z, c("x", NA))), case$type, label = label)
    expect_identical(typeof(call_routine("check_values", z, 1L, "values")), case$type, label = label)
    expect_identical(typeof(call_routine("check_values", z, 1, "values")), case$type, label = label)
    expect_identical(typeof(call_routine("encode", z, character())), case$type, label = label)
  }
})

test_that("the maximum as a double and as exact digits", {
  largest <- handle(numbers_up_to("18446744073709551614"))
  expect_identical(call_routine("max_encoded_value_text", largest), "18446744073709551615")
  expect_identical(call_routine("max_encoded_value", largest), 2^64)
  at_int_max <- handle(numbers_up_to("2147483646"))
  expect_identical(call_routine("max_encoded_value_text", at_int_max), "2147483647")
  expect_identical(call_routine("encode", at_int_max, "2147483646"), 2147483647L)
  expect_identical(call_routine("max_length", at_int_max), 10L)
})

test_that("values near a large maximum are checked exactly", {
  above_2_53 <- handle(numbers_up_to("9007199254740992"))  # maximum 2^53 + 1
  expect_identical(call_routine("check_values", above_2_53, 2^53, "values"), 2^53)
  expect_identical(call_routine("decode", above_2_53, 2^53, "values"), "9007199254740991")
  expect_error(call_routine("check_values", above_2_53, 2^53 + 2, "values"),
               "^values\\[1\\] is 9007199254740994, above the zarn's maximum encoded value of 9007199254740993\\.$")
  largest <- handle(numbers_up_to("18446744073709551614"))
  below_2_64 <- 2^64 - 2048
  expect_identical(call_routine("decode", largest, below_2_64, "values"), "18446744073709549567")
  expect_error(call_routine("check_values", largest, 2^64, "values"),
               "values[1] is 1.8446744073709552e+19, above the zarn's maximum encoded value of 18446744073709551615.",
               fixed = TRUE)
  expect_error(call_routine("check_values", largest, 2^70, "values"), "is 1.1805916207174113e+21, above",
               fixed = TRUE)
})

test_that("the value check names the first failing element and writes numbers with 17 digits", {
  z <- handle("#[1-999]")
  cases <- list(
    list(values = c(1, 2.5), message = "v[2] is 2.5, which is not a whole number."),
    list(values = c(0.1), message = "v[1] is 0.10000000000000001, which is not a whole number."),
    list(values = c(5, -2.5, -1), message = "v[2] is -2.5, which is not a whole number."),
    list(values = -1, message = "v[1] is -1, which is negative."),
    list(values = -1L, message = "v[1] is -1, which is negative."),
    list(values = c(1, Inf), message = "v[2] is inf, which is not a whole number."),
    list(values = -Inf, message = "v[1] is -inf, which is not a whole number."),
    list(values = 1000, message = "v[1] is 1000, above the zarn's maximum encoded value of 999."),
    list(values = 1e20, message = "v[1] is 1e+20, above the zarn's maximum encoded value of 999."),
    list(values = c(1:11, 1000L), message = "v[12] is 1000, above the zarn's maximum encoded value of 999."),
    list(values = c(1, NA), message = "v[2] is NA, but encoded values are never NA. Use 0 for text that is not valid."),
    list(values = c(1, NaN), message = "v[2] is NA, but encoded values are never NA. Use 0 for text that is not valid."),
    list(values = c(1L, NA), message = "v[2] is NA, but encoded values are never NA. Use 0 for text that is not valid."),
    list(values = TRUE, message = "`v` must be integer or double."),
    list(values = "1", message = "`v` must be integer or double."),
    list(values = NULL, message = "`v` must be integer or double.")
  )
  for (case in cases) {
    failure <- condition_of(call_routine("check_values", z, case$values, "v"))
    expect_identical(conditionMessage(failure), case$message)
    expect_null(conditionCall(failure))
  }
  expect_identical(call_routine("check_values", z, c(999, 0, -0, 1), "v"), c(999L, 0L, 0L, 1L))
  expect_identical(call_routine("check_values", z, structure(c(2, 3), class = "weird", names = c("a", "b")), "v"),
                   c(2L, 3L))
})

test_that("decoding allows missing values and zero, and checks the rest", {
  z <- handle("#[001-999]")
  expect_identical(call_routine("decode", z, c(0, NA), "values"), c(NA_character_, NA_character_))
  expect_identical(call_routine("decode", z, c(NA_integer_, 7L, 0L), "values"), c(NA, "007", NA))
  expect_identical(call_routine("decode", z, c(-0, 999), "values"), c(NA, "999"))
  expect_error(call_routine("check_values", z, c(0, NA), "values"),
               "values[2] is NA, but encoded values are never NA. Use 0 for text that is not valid.", fixed = TRUE)
  expect_error(call_routine("decode", z, c(NA, 1.5), "values"), "values[2] is 1.5, which is not a whole number.",
               fixed = TRUE)
  expect_error(call_routine("decode", z, TRUE, "x"), "`x` must be integer or double.", fixed = TRUE)
})

test_that("missing and refused texts give FALSE, 0 and NA", {
  z <- handle("\\A\\9 \\s!! \\9\\A")
  text <- c("A1 1B", NA, "a1 1b", "A11B", "A1\u00e9")
  expect_identical(call_routine("accepts", z, text), c(TRUE, FALSE, FALSE, TRUE, FALSE))
  expect_identical(call_routine("encode", z, text), c(288L, 0L, 0L, 288L, 0L))
  expect_identical(call_routine("canonical_form", z, text), c("A1 1B", NA, NA, "A1 1B", NA))
  expect_identical(Encoding(call_routine("canonical_form", z, "A11B")), "unknown")  # ASCII
  expect_identical(call_routine("accepts", z, "NA"), FALSE)
})

test_that("empty inputs give empty results of the right type", {
  z <- handle("\\A")
  expect_identical(call_routine("accepts", z, character()), logical())
  expect_identical(call_routine("encode", z, character()), integer())
  expect_identical(call_routine("canonical_form", z, character()), character())
  expect_identical(call_routine("decode", z, numeric(), "values"), character())
  expect_identical(call_routine("check_values", z, integer(), "values"), integer())
  expect_identical(call_routine("check_values", z, numeric(), "values"), integer())
})

test_that("compact and deferred vectors are read like ordinary ones", {
  z <- handle("#[1-99]")
  expect_identical(call_routine("accepts", z, as.character(98:101)), c(TRUE, TRUE, FALSE, FALSE))
  expect_identical(call_routine("canonical_form", z, as.character(1:2)), c("1", "2"))
  expect_identical(call_routine("check_values", z, 1:99, "values"), 1:99)
  expect_error(call_routine("check_values", z, 1:100, "values"), "values[100] is 100, above", fixed = TRUE)
})

test_that("results carry no attributes of their arguments", {
  z <- handle("\\A")
  text <- c(first = "A", second = "b")
  expect_null(attributes(call_routine("accepts", z, text)))
  expect_null(attributes(call_routine("canonical_form", z, text)))
  expect_null(attributes(call_routine("decode", z, c(a = 1), "values")))
})

test_that("decode and encode are inverse on every value of small patterns", {
  patterns <- c("\\A\\9 \\s!! \\9\\A", "#[0!0!1-999]", "(ab|a)[xy]?", "\\c[a-c]{1,2}", "[abc] (x!?y | z)", "[ab] 0!! [cd]")
  for (pattern in patterns) {
    z <- handle(pattern)
    max <- call_routine("max_encoded_value", z)
    texts <- call_routine("decode", z, seq_len(max), "values")
    expect_false(anyNA(texts), label = pattern)
    expect_identical(call_routine("encode", z, texts), seq_len(max), label = pattern)
    expect_identical(call_routine("canonical_form", z, texts), texts, label = pattern)
    expect_identical(anyDuplicated(texts), 0L, label = pattern)
  }
})

test_that("canonical forms of unifying patterns, including texts that change", {
  z <- handle("#[0!0!1-999]")
  expect_identical(call_routine("canonical_form", z, c("7", "07", "007", "0007", "")), c("007", "007", "007", NA, NA))
  expect_identical(call_routine("encode", z, c("7", "007")), c(7L, 7L))
})

test_that("acceptance agrees with an equivalent regular expression on generated near misses", {
  z <- handle("\\A\\A?\\9\\X? \\s!! \\9\\A\\A | GIR \\s!! 0AA")
  regex <- "^([A-Z][A-Z]?[0-9][0-9A-Z]? ?[0-9][A-Z][A-Z]|GIR ?0AA)$"
  set.seed(14)
  alphabet <- c(LETTERS, 0:9, " ", "a", "-")
  texts <- vapply(1:20000, function(i) {
    paste(sample(alphabet, sample(4:9, 1), replace = TRUE, prob = c(rep(1, 26), rep(2, 10), 3, 0.2, 0.2)),
          collapse = "")
  }, "")
  texts <- c(texts, call_routine("decode", z, c(1, 2, 1755842400, 1755842401), "values"), "GIR0AA", "GIR  0AA")
  accepted <- call_routine("accepts", z, texts)
  expect_identical(accepted, grepl(regex, texts))
  expect_gt(sum(accepted), 100)
  canonical <- call_routine("canonical_form", z, texts)
  expected <- ifelse(accepted, sub("^(.*)([0-9][A-Z][A-Z])$", "\\1 \\2", sub(" ", "", texts)), NA)
  expect_identical(canonical, expected)
})

test_that("long vectors with repeats far apart give the answers of their elements one by one", {
  # Strings made for one element are shared with equal elements (by their
  # string or value) through a small table: thousands of distinct keys in a
  # scattered order overwrite its slots many times over.
  z <- handle("\\C(\\A\\9 \\s!! \\9\\A)")
  set.seed(21)
  canonical <- call_routine("decode", z, sample(67600, 3000), "values")
  spellings <- c(canonical, tolower(canonical), sub(" ", "", canonical), chartr("ABCDEFGHIJKLM", "abcdefghijklm", sub(" ", "", canonical)))
  texts <- sample(c(spellings, NA, "", "A1 1A!"), 30000, replace = TRUE)
  one_by_one <- function(operation, inputs, ...) {
    unlist(lapply(inputs, function(x) call_routine(operation, z, x, ...)))
  }
  expect_identical(call_routine("canonical_form", z, texts), one_by_one("canonical_form", texts))
  expect_identical(call_routine("encode", z, texts), one_by_one("encode", texts))
  expect_identical(call_routine("accepts", z, texts), one_by_one("accepts", texts))
  values <- sample(c(0, NA, sample(67600, 3000)), 30000, replace = TRUE)
  expect_identical(call_routine("decode", z, values, "values"), one_by_one("decode", values, "values"))
  changed <- call_routine("canonical_form", z, texts) != texts
  expect_gt(sum(changed, na.rm = TRUE), 10000)
  # Short vectors, around how far ahead the loops read.
  for (n in c(1:20, 40)) {
    part <- texts[seq_len(n)]
    expect_identical(call_routine("canonical_form", z, part), one_by_one("canonical_form", part), info = n)
    expect_identical(call_routine("accepts", z, part), one_by_one("accepts", part), info = n)
  }
})

test_that("standard patterns are looked up by id and variant", {
  uk <- "\\A\\A?\\9\\X? \\s!! \\9\\A\\A | GIR \\s!! 0AA"
  expect_identical(call_routine("standard_pattern", "UK-POSTCODE", ""), uk)
  expect_identical(call_routine("standard_pattern", "uk-postcode", "default"), uk)
  expect_identical(call_routine("standard_pattern", "nl-postcode", "No-Separator"), "\\9\\9\\9\\9 \\s!? \\A\\A")
  for (args in list(list("x", "default"), list("nl-postcode ", ""), list("eircode", "hyphen-tolerant"),
                    list(NA_character_, "default"), list("eircode", NA_character_), list(character(), "default"))) {
    expect_identical(do.call(call_routine, c("standard_pattern", args)), NA_character_)
  }
})

test_that("the standard table is five equally long character vectors", {
  table <- call_routine("all_standard_zarns")
  expect_identical(names(table), c("id", "name", "variant", "pattern", "notes"))
  expect_null(attr(table, "class"))
  expect_true(all(vapply(table, is.character, logical(1))))
  expect_identical(lengths(table, use.names = FALSE), rep(10L, 5))
  expect_identical(table$id[c(1, 4, 6, 9)], c("uk-postcode", "eircode", "nl-postcode", "flight-designator"))
  expect_identical(table$notes[10], "Four digits are always required, so `AC861` is treated as invalid.")
  expect_identical(table$notes[1], paste0("*Accepts* a postcode with or without a separator space, e.g. `B1 1AA` or ",
                                          "`B11AA`.\n*Prints* **with** a space, e.g. `B1 1AA`."))
})

test_that("first divergent values and comparisons through the routines", {
  expect_identical(call_routine("first_divergent_value", handle("[abc]"), handle("[abd]")), 3)
  expect_identical(call_routine("first_divergent_value", handle("[abc]"), handle("[ab]")), 0)
  largest <- handle(numbers_up_to("18446744073709551614"))
  expect_identical(call_routine("first_divergent_value", largest, largest), 0)
  expect_identical(call_routine("compare", handle("\\9\\9"), handle("#[00-99]"), 0L),
                   c(accepted_text = "equal", encoding = "equal", canonical_forms = "equal"))
  expect_identical(call_routine("compare", handle("a"), handle("b"), 0L),
                   c(accepted_text = "incomparable", encoding = "incomparable", canonical_forms = "incomparable"))
})

test_that("code generation refuses codes outside the enumerations", {
  z <- handle("\\A")
  # Both routines, the one of the switch layout and the one taking a layout.
  emitters <- list(
    emit = function(language, value_type) call_routine("emit", z, language, "x", value_type, "", "\n", "  "),
    emit_with_layout = function(language, value_type) {
      call_routine("emit_with_layout", z, language, "x", value_type, "", "\n", "  ", 0L)
    }
  )
  for (name in names(emitters)) {
    emit <- emitters[[name]]
    expect_match(emit(2L, 1L), "x_accepts", label = name)
    for (language in list(4L, NA_integer_, 258L, -1L)) {
      expect_error(emit(language, 1L), "^The language is not an output language\\.$", label = name)
    }
    for (value_type in list(8L, NA_integer_, 257L)) {
      expect_error(emit(2L, value_type), "^The value type is not one of the zarn value types\\.$", label = name)
    }
  }
})
