/* A C program that uses only zarn.h against the shared library: compiled as
 * C, so the header must be plain C and the library must export every
 * function used here. Exits 0 when every check holds. */
#include <velto/zarn.h>

#include <stdio.h>
#include <string.h>

/* Runs the C interface through one sequence of calls in main: a refused parse, a parsed pattern, a
   standard pattern, comparisons, then version and null frees. Each CHECK that fails adds to the
   shared failure count and lets the run go on, and that count decides the exit status. Objects the
   library returns are freed here by the matching free function. */
static int failures = 0;

/* Does not stop on failure, so code that uses a pointer afterwards needs its own null test. The
   do/while makes the macro a single statement. */
#define CHECK(condition)                                              \
  do {                                                                \
    if (!(condition)) {                                               \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                     \
    }                                                                 \
  } while (0)

int main(void) {
  zarn_error* error = NULL;
  zarn* z = zarn_parse("[z-a]", 5, &error);
  CHECK(z == NULL);
  CHECK(error != NULL);
  if (error != NULL) {
    CHECK(strcmp(zarn_error_code(error), "ZARN1027") == 0);
    CHECK(strcmp(zarn_error_message(error), "A range in a character set must be written lowest first. Write 'a-z'.") == 0);
    CHECK(zarn_error_offset(error) == 2);
    CHECK(zarn_error_length(error) == 1);
    zarn_error_free(error);
  }

  {
    const char* nl = "\\9\\9\\9\\9 \\s!! \\A\\A";
    z = zarn_parse(nl, strlen(nl), &error);
  }
  CHECK(z != NULL);
  /* The variable still held the freed error before this parse, so NULL here shows that success
     resets it. */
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
    /* Seven characters and the terminating NUL need 8 bytes, so a size of 7 is refused next. */
    CHECK(zarn_decode_cstr(z, value, buffer, 8) && strcmp(buffer, "1012 AB") == 0);
    CHECK(!zarn_decode_cstr(z, value, buffer, 7));
    CHECK(zarn_canonical_form_cstr(z, "1012AB", buffer, sizeof buffer) && strcmp(buffer, "1012 AB") == 0);
    /* The form that reports a length needs no room for a NUL: 7 bytes are enough. */
    CHECK(zarn_canonical_form(z, "1012AB", 6, buffer, 7, &length) && length == 7);
    /* 10^4 digit groups times 26^2 letter pairs. */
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
    /* No check below expects 9, so a field left unwritten would show. */
    zarn_comparison_result result = {9, 9, 9};
    CHECK(narrow != NULL && wide != NULL);
    if (narrow != NULL && wide != NULL) {
      CHECK(zarn_compare(narrow, wide, &result));
      CHECK(result.accepted_text == 2 && result.encoding == 2 && result.canonical_forms == 2);
      CHECK(!zarn_compare_within(narrow, wide, &result, 1));
      CHECK(result.accepted_text == 0 && result.encoding == 0 && result.canonical_forms == 0);
      /* Values 1 and 2 decode alike in both; 3 exists only in the wider one and does not count as
         a divergence. */
      CHECK(zarn_first_divergent_value(narrow, wide) == 0);
      CHECK(zarn_first_divergent_value(wide, wide) == 0);
    }
    /* Outside the null test, so that one failed parse still frees the other. */
    zarn_free(narrow);
    zarn_free(wide);
  }
  CHECK(strcmp(zarn_version(), "0.15.0") == 0);
  CHECK(zarn_default_budget() == 200000);
  zarn_free(NULL);
  zarn_error_free(NULL);
  zarn_string_free(NULL);

  if (failures == 0) printf("c interface: all checks passed\n");
  return failures == 0 ? 0 : 1;
}
