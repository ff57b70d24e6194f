/* A C program that uses only zarn.h against the shared library: compiled as
 * C, so the header must be plain C and the library must export every
 * function used here. Exits 0 when every check holds. */
#include <velto/zarn.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

/* Failed checks are counted and the run goes on, so one run can report several. Code that needs a
   checked pointer must therefore test it again with an if before using it. */
static int failures = 0;

/* The do-while makes the macro one statement, so it can stand as the unbraced body of an if. */
#define CHECK(condition)                                              \
  do {                                                                \
    if (!(condition)) {                                               \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                     \
    }                                                                 \
  } while (0)

/* Whether texts[i] (lengths[i] bytes) is among the outliers of `found`. */
static const zarn_outlier* find_outlier(const zarn_inference* found, const char* text, size_t length) {
  size_t i;
  /* Texts may contain NUL bytes, so they are compared by length and memcmp, not strcmp. Testing
     the length first also keeps memcmp inside both texts. The result points into found and must
     not be used after zarn_inference_free. */
  for (i = 0; i < found->outlier_count; ++i)
    if (found->outliers[i].length == length && memcmp(found->outliers[i].text, text, length) == 0)
      return &found->outliers[i];
  return NULL;
}

/* What every inference of these texts must show: a pattern that compiles
 * and accepts every text but the outliers, which it refuses; counts that
 * add up; outliers most frequent first, ties in byte order. */
static void check_inference(const zarn_inference* found, const char* const* texts, const size_t* lengths,
                            size_t count) {
  size_t i;
  uint64_t left_out = 0;
  zarn* z;
  CHECK(found != NULL);
  if (found == NULL) return;
  CHECK(found->texts == count);
  /* The lower bound means this helper cannot be called for an empty list of texts. */
  CHECK(found->distinct >= 1 && found->distinct <= count);
  CHECK(strlen(found->pattern) == found->pattern_length);
  z = zarn_parse(found->pattern, found->pattern_length, NULL);
  CHECK(z != NULL);
  if (z == NULL) return;
  for (i = 0; i < found->outlier_count; ++i) {
    const zarn_outlier* outlier = &found->outliers[i];
    /* Outlier texts carry a length and also a terminator just past it, as the pattern does. */
    CHECK(outlier->text[outlier->length] == '\0');
    CHECK(outlier->count > 0);
    CHECK(!zarn_accepts(z, outlier->text, outlier->length));
    left_out += outlier->count;
    if (i > 0) {
      /* Comparing neighbours is enough to prove the whole order. When the shared bytes are equal
         the shorter text comes first, so "A" precedes "A\0B". Both comparisons are strict, so the
         same text listed twice in a row with equal counts fails too. */
      const zarn_outlier* before = &found->outliers[i - 1];
      size_t shorter = before->length < outlier->length ? before->length : outlier->length;
      int order = memcmp(before->text, outlier->text, shorter);
      CHECK(before->count > outlier->count ||
            (before->count == outlier->count && (order < 0 || (order == 0 && before->length < outlier->length))));
    }
  }
  /* Repeats count here: if the pattern accepts the six texts of the form AB-12 among the eight in
     main, the two outliers with count 1 bring the sum to 8. */
  CHECK(found->accepted + left_out == found->texts);
  for (i = 0; i < count; ++i) {
    size_t length = lengths != NULL ? lengths[i] : strlen(texts[i]);
    if (find_outlier(found, texts[i], length) == NULL) CHECK(zarn_accepts(z, texts[i], length));
  }
  zarn_free(z);
}

int main(void) {
  zarn_error* error = NULL;
  zarn* z = zarn_parse("[z-a]", 5, &error);
  CHECK(z == NULL);
  CHECK(error != NULL);
  if (error != NULL) {
    CHECK(strcmp(zarn_error_code(error), "ZARN1027") == 0);
    CHECK(strcmp(zarn_error_message(error), "A range in a character set must be written lowest first. Write 'a-z'.") == 0);
    /* The offset is that of the '-', after '[' and 'z'. */
    CHECK(zarn_error_offset(error) == 2);
    CHECK(zarn_error_length(error) == 1);
    zarn_error_free(error);
  }

  {
    const char* nl = "\\9\\9\\9\\9 \\s!! \\A\\A";
    z = zarn_parse(nl, strlen(nl), &error);
  }
  CHECK(z != NULL);
  /* The failed parse left error non-null, so this holds only if a successful parse stores NULL in
     it. */
  CHECK(error == NULL);
  if (z != NULL) {
    char buffer[32];
    size_t length = 0;
    uint64_t value = zarn_encode_cstr(z, "1012AB");
    CHECK(value != 0);
    CHECK(value == zarn_encode(z, "1012 AB", 7));
    CHECK(zarn_accepts_cstr(z, "1012 AB"));
    CHECK(!zarn_accepts_cstr(z, "1012-AB"));
    CHECK(zarn_decode(z, value, buffer, sizeof buffer, &length) && length == 7 && memcmp(buffer, "1012 AB", 7) == 0);
    /* The cstr form needs room for the terminator: 8 bytes for this text of 7, so a size of 7 is
       refused. The form that reports a length writes none and fits in exactly 7. */
    CHECK(zarn_decode_cstr(z, value, buffer, 8) && strcmp(buffer, "1012 AB") == 0);
    CHECK(!zarn_decode_cstr(z, value, buffer, 7));
    CHECK(zarn_canonical_form_cstr(z, "1012AB", buffer, sizeof buffer) && strcmp(buffer, "1012 AB") == 0);
    CHECK(zarn_canonical_form(z, "1012AB", 6, buffer, 7, &length) && length == 7);
    /* Four digits and two letters give 10^4 * 26^2 = 6760000; the optional space adds no values,
       though it counts in the maximum length. */
    CHECK(zarn_max_encoded_value(z) == 6760000u);
    CHECK(zarn_max_length(z) == 7);
    CHECK(strcmp(zarn_pattern(z), "\\9\\9\\9\\9 \\s!! \\A\\A") == 0);
    zarn_free(z);
  }

  z = zarn_standard_zarn("uk-postcode", NULL);
  CHECK(z != NULL);
  if (z != NULL) {
    char buffer[16];
    CHECK(zarn_canonical_form_cstr(z, "B11AA", buffer, sizeof buffer) && strcmp(buffer, "B1 1AA") == 0);
    zarn_free(z);
  }
  CHECK(zarn_standard_zarn("uk-postcode", "nope") == NULL);

  /* Comparisons: the fields are set to 0 first and filled when decided. */
  {
    zarn* narrow = zarn_parse("[ab]", 4, NULL);
    zarn* wide = zarn_parse("[abc]", 5, NULL);
    /* The nines match no expected result, so a field the call leaves unwritten shows up. */
    zarn_comparison_result result = {9, 9, 9};
    CHECK(narrow != NULL && wide != NULL);
    if (narrow != NULL && wide != NULL) {
      CHECK(zarn_compare(narrow, wide, &result));
      CHECK(result.accepted_text == 2 && result.encoding == 2 && result.canonical_forms == 2);
      /* A budget of 1 is too little to decide even this pair. The fields still hold 2 from the
         call before, so the zeros show that they were reset. */
      CHECK(!zarn_compare_within(narrow, wide, &result, 1));
      CHECK(result.accepted_text == 0 && result.encoding == 0 && result.canonical_forms == 0);
      /* 0 means that no value diverges. The third value of wide has no counterpart in narrow, and
         that does not count as divergence. */
      CHECK(zarn_first_divergent_value(narrow, wide) == 0);
      CHECK(zarn_first_divergent_value(wide, wide) == 0);
    }
    /* Freed outside the if, because one of the two may exist when the other failed to parse;
       zarn_free takes NULL. */
    zarn_free(narrow);
    zarn_free(wide);
  }
  /* Inference: with lengths and NUL-terminated, options and their errors. */
  {
    const char* texts[] = {"AB-12", "AB-12", "CD-34", "AB-12", "EF-56", "\xC3\x84", "A\0B", "CD-34"};
    const size_t lengths[] = {5, 5, 5, 5, 5, 2, 3, 5};
    zarn_infer_options options;
    zarn_inference* found;
    zarn_inference* again;
    size_t i;
    /* Both fields start at values that differ from the defaults, so the check proves that init
       writes them. */
    options.max_outliers = -1;
    options.unify = false;
    zarn_infer_options_init(&options);
    CHECK(options.max_outliers == 0.01 && options.unify);
    zarn_infer_options_init(NULL);

    /* The non-ASCII text and the one with a NUL byte are a quarter of the eight, well within this
       share. */
    options.max_outliers = 0.5;
    found = zarn_infer(texts, lengths, 8, &options);
    check_inference(found, texts, lengths, 8);
    if (found != NULL) {
      const zarn_outlier* nul = find_outlier(found, "A\0B", 3);
      CHECK(found->distinct == 5);
      CHECK(nul != NULL && nul->count == 1);
      CHECK(find_outlier(found, "\xC3\x84", 2) != NULL);
    }
    zarn_inference_free(found);
    /* NUL-terminated, "A\0B" is "A". */
    again = zarn_infer(texts, NULL, 8, &options);
    check_inference(again, texts, NULL, 8);
    /* Without lengths the text ends at its NUL and is one byte long, so no outlier of three bytes
       can match. */
    if (again != NULL) CHECK(find_outlier(again, "A\0B", 3) == NULL);
    zarn_inference_free(again);

    /* Null options are the defaults. */
    zarn_infer_options_init(&options);
    found = zarn_infer(texts, lengths, 5, &options);
    again = zarn_infer(texts, lengths, 5, NULL);
    check_inference(found, texts, lengths, 5);
    CHECK(found != NULL && again != NULL);
    if (found != NULL && again != NULL) {
      CHECK(strcmp(found->pattern, again->pattern) == 0);
      CHECK(found->accepted == again->accepted && found->outlier_count == again->outlier_count);
    }
    zarn_inference_free(found);
    zarn_inference_free(again);

    options.unify = false;
    found = zarn_infer(texts, lengths, 5, &options);
    check_inference(found, texts, lengths, 5);
    zarn_inference_free(found);

    {
      /* NAN needs its own case because it compares false with both ends of a range, so a test for
         too small or too large would let it through. */
      const double bad[] = {NAN, -0.1, 1.5, INFINITY};
      for (i = 0; i < sizeof bad / sizeof bad[0]; ++i) {
        options.max_outliers = bad[i];
        CHECK(zarn_infer(texts, lengths, 5, &options) == NULL);
      }
    }
    /* Nothing to infer from: no texts, or none that a pattern can hold. */
    CHECK(zarn_infer(NULL, NULL, 0, NULL) == NULL);
    CHECK(zarn_infer(texts, NULL, 0, NULL) == NULL);
    /* These two are the non-ASCII text and the one with the NUL byte, which leaves no text to
       build a pattern on. */
    CHECK(zarn_infer(texts + 5, lengths + 5, 2, NULL) == NULL);
    zarn_inference_free(NULL);
  }

  CHECK(strcmp(zarn_version(), "0.15.0") == 0);
  CHECK(zarn_default_budget() == 200000);
  zarn_free(NULL);
  zarn_error_free(NULL);
  zarn_string_free(NULL);

  if (failures == 0) printf("c interface: all checks passed\n");
  /* The count itself is not returned, because an exit status may keep only its low 8 bits and 256
     failures would then read as success. */
  return failures == 0 ? 0 : 1;
}
