/*
 * Checks through the C interface that "1012AB" canonicalises to "1012 AB", and reports the outcome
 * as the exit code.
 */
#include <velto/zarn.h>

#include <stdio.h>
#include <string.h>

int main(void) {
  char buffer[16];
  zarn* z = zarn_standard_zarn("nl-postcode", NULL);
  int ok = z != NULL && zarn_canonical_form_cstr(z, "1012AB", buffer, sizeof buffer) && strcmp(buffer, "1012 AB") == 0;
  if (ok) printf("%s %llu\n", buffer, (unsigned long long)zarn_encode_cstr(z, "1012AB"));
  zarn_free(z);
  return ok ? 0 : 1;
}
