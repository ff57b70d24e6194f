/* Uses the C interface (velto/zarn.h only): compiles a pattern for Dutch
 * postcodes, then accepts, canonicalises, encodes and decodes texts with it. */
#include <velto/zarn.h>

#include <inttypes.h>
#include <stdio.h>
#include <string.h>

int main(void) {
  const char* pattern = "\\9\\9\\9\\9 \\s!! \\A\\A";
  zarn_error* error = NULL;
  zarn* postcode = zarn_parse(pattern, strlen(pattern), &error);
  if (postcode == NULL) {
    zarn_error_free(error);
    return 1;
  }

  char text[32];
  printf("%s\n", zarn_accepts_cstr(postcode, "1012AB") ? "true" : "false");
  if (zarn_canonical_form_cstr(postcode, "1012AB", text, sizeof text)) printf("%s\n", text);
  uint64_t value = zarn_encode_cstr(postcode, "1012AB");
  if (zarn_decode_cstr(postcode, value, text, sizeof text)) printf("%" PRIu64 " -> %s\n", value, text);
  printf("%" PRIu64 "\n", zarn_encode_cstr(postcode, "1012-AB")); /* 0: not accepted */
  zarn_free(postcode);

  /* A refused pattern: the diagnostic says why and where. */
  zarn* refused = zarn_parse("[z-a]", 5, &error);
  if (refused == NULL && error != NULL)
    printf("%s at byte %zu: %s\n", zarn_error_code(error), zarn_error_offset(error), zarn_error_message(error));
  zarn_error_free(error);

  /* A pattern from the built-in table; NULL selects the default variant. */
  zarn* flight = zarn_standard_zarn("flight-designator", NULL);
  if (flight != NULL && zarn_canonical_form_cstr(flight, "AC861", text, sizeof text)) printf("%s\n", text);
  zarn_free(flight);
  printf("zarn %s\n", zarn_version());
  return 0;
}
