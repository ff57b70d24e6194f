/* Checks generated C against the library's answers.
 *
 * Compiled together with c_cases.h, which the harness generator writes: every
 * case's generated source and a table of wrappers. For each case the driver
 * reads data/<case>.txt and compares every answer of the generated functions,
 * the _cstr forms and the buffer-size failures included, with the library's.
 * Prints each mismatch (the first hundred) and one summary line; the exit
 * status is 1 when anything differs.
 *
 *   c_driver DATA_DIRECTORY LABEL
 */
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* One row of harness_cases. Rows are initialised by position, so the members must keep the order
   in which the generator writes them. Every value type is widened to uint64_t so that all cases
   share one signature. */
struct harness_case {
  const char *id;
  bool (*accepts)(const char *, size_t);
  bool (*accepts_cstr)(const char *);
  uint64_t (*encode)(const char *, size_t);
  uint64_t (*encode_cstr)(const char *);
  bool (*decode)(uint64_t, char *, size_t, size_t *);
  bool (*decode_cstr)(uint64_t, char *, size_t);
  bool (*canonical_form)(const char *, size_t, char *, size_t, size_t *);
  bool (*canonical_form_cstr)(const char *, char *, size_t);
  uint64_t (*max)(void);
  int max_length;
  const char *(*pattern)(void);
};

#include "c_cases.h"

/* A text line can hold two texts. At two digits a byte, two of 4199 bytes take 16796 characters,
   so the line still fits line_room and fgets returns it whole. */
enum { room = 4200, line_room = 20000 };

static unsigned long long checked;
static unsigned long long mismatches;
static const char *current_case;
/* Points at check_case's line buffer, whose text keeps its newline, so check prints none of its
   own. */
static const char *current_line;

/* Counts every answer and every mismatch but stops printing after 100, so the totals stay exact. */
static void check(bool ok, const char *what) {
  ++checked;
  if (ok) return;
  if (++mismatches <= 100) printf("%s: %s: %s", current_case, what, current_line);
}

/* Decodes "x<hex>" into out; false for "-". */
static bool unhex(const char *field, char *out, size_t *length) {
  size_t n = 0;
  /* out and length are left as they were, so callers start their lengths at 0. */
  if (field[0] != 'x') return false;
  /* Takes two digits a step and stops at the next field or the line end: "x6162" gives "ab". */
  for (const char *p = field + 1; p[0] != '\0' && p[0] != ' ' && p[0] != '\n' && p[0] != '\r'; p += 2) {
    unsigned value = 0;
    sscanf(p, "%2x", &value);
    out[n++] = (char)value;
  }
  /* The terminator is not counted in the length, because a text may hold NUL bytes itself. */
  out[n] = '\0';
  *length = n;
  return true;
}

/* The field after the given number of spaces. */
static const char *field(const char *line, int index) {
  while (index-- > 0) {
    line = strchr(line, ' ');
    /* A missing field reads as no text in unhex and as 0 in strtoull. */
    if (line == NULL) return "";
    ++line;
  }
  /* The result runs on to the end of the line; callers stop at the next space themselves. */
  return line;
}

/* Whether the buffer still holds the fill byte everywhere. */
static bool untouched(const char *buffer) {
  /* Scans all of room, so the whole buffer must have been filled beforehand. */
  for (int i = 0; i < room; ++i)
    if (buffer[i] != (char)0x5A) return false;
  return true;
}

static void check_text(const struct harness_case *k, const char *line) {
  static char text[room], expected[room], buffer[room];
  /* The 99 shows whether a failing call really sets the length to 0. */
  size_t n = 0, expected_length = 0, length = 99;
  unhex(field(line, 1), text, &n);
  const bool accepted = field(line, 2)[0] == '1';
  const uint64_t value = strtoull(field(line, 3), NULL, 10);
  const bool has_form = unhex(field(line, 4), expected, &expected_length);
  /* strlen stops at the first NUL, so a text containing one gives a smaller count than n. */
  const bool no_nul = strlen(text) == n;

  check(k->accepts(text, n) == accepted, "accepts");
  check(k->encode(text, n) == value, "encode");
  bool ok = k->canonical_form(text, n, buffer, room, &length);
  check(ok == has_form, "canonical_form result");
  check(ok ? length == expected_length && memcmp(buffer, expected, length) == 0 : length == 0, "canonical_form text");
  check(k->canonical_form(text, n, buffer, room, NULL) == has_form, "canonical_form without length");
  /* An empty form is skipped, since expected_length - 1 would wrap round to a huge capacity. */
  if (has_form && expected_length > 0) {
    memset(buffer, 0x5A, room);
    length = 99;
    /* One byte short must fail, report length 0 and write nothing, not even a partial form. */
    check(!k->canonical_form(text, n, buffer, expected_length - 1, &length) && length == 0 && untouched(buffer),
          "canonical_form into too short a buffer");
  }
  /* The _cstr forms would see only the part before the NUL, and the line holds no answers for
     that. */
  if (!no_nul) return;
  check(k->accepts_cstr(text) == accepted, "accepts_cstr");
  check(k->encode_cstr(text) == value, "encode_cstr");
  /* The extra byte is for the terminator: a form of 2 bytes needs a capacity of 3. */
  ok = k->canonical_form_cstr(text, buffer, expected_length + 1);
  check(ok == has_form && (!ok || strcmp(buffer, expected) == 0), "canonical_form_cstr");
  memset(buffer, 0x5A, room);
  /* A capacity equal to the length leaves no place for the terminator, so it must fail too. An
     empty form is tested here as well, with capacity 0. */
  check(!k->canonical_form_cstr(text, buffer, has_form ? expected_length : 0) && untouched(buffer),
        "canonical_form_cstr into too short a buffer");
}

static void check_value(const struct harness_case *k, const char *line) {
  static char expected[room], buffer[room];
  size_t expected_length = 0, length = 99;
  const char *number = field(line, 1);
  /* -1 wraps to 2^64 - 1, which the wrapper casts to the value type. Other values need strtoull,
     as they can exceed the signed range. */
  const uint64_t value = number[0] == '-' ? (uint64_t)strtoll(number, NULL, 10) : strtoull(number, NULL, 10);
  const bool has_text = unhex(field(line, 2), expected, &expected_length);

  bool ok = k->decode(value, buffer, room, &length);
  check(ok == has_text, "decode result");
  check(ok ? length == expected_length && memcmp(buffer, expected, length) == 0 : length == 0, "decode text");
  check(k->decode(value, buffer, room, NULL) == has_text, "decode without length");
  if (has_text && expected_length > 0) {
    memset(buffer, 0x5A, room);
    length = 99;
    /* A refused decode must leave both the buffer and the reported length without any trace of the
       text. */
    check(!k->decode(value, buffer, expected_length - 1, &length) && length == 0 && untouched(buffer),
          "decode into too short a buffer");
  }
  ok = k->decode_cstr(value, buffer, expected_length + 1);
  check(ok == has_text && (!ok || strcmp(buffer, expected) == 0), "decode_cstr");
  memset(buffer, 0x5A, room);
  check(!k->decode_cstr(value, buffer, has_text ? expected_length : 0) && untouched(buffer),
        "decode_cstr into too short a buffer");
}

static void check_case(const char *directory, const struct harness_case *k) {
  static char line[line_room], path[1000], scratch[room];
  size_t length = 0;
  snprintf(path, sizeof path, "%s/%s.txt", directory, k->id);
  FILE *in = fopen(path, "rb");
  current_case = k->id;
  /* Set before the check so that a missing file has something to print; it carries its own
     newline, as lines from fgets do. */
  current_line = "(no data file)\n";
  check(in != NULL, "data file");
  if (in == NULL) return;
  while (fgets(line, sizeof line, in) != NULL) {
    current_line = line;
    /* The space in each prefix ends the word, so "max " does not match a max_length line. */
    if (strncmp(line, "text ", 5) == 0) {
      check_text(k, line);
    } else if (strncmp(line, "value ", 6) == 0) {
      check_value(k, line);
    } else if (strncmp(line, "pattern ", 8) == 0) {
      unhex(field(line, 1), scratch, &length);
      check(strcmp(k->pattern(), scratch) == 0, "pattern");
    } else if (strncmp(line, "max ", 4) == 0) {
      check(k->max() == strtoull(field(line, 1), NULL, 10), "max encoded value");
    } else if (strncmp(line, "max_length ", 11) == 0) {
      check(k->max_length == atoi(field(line, 1)), "max length");
    }
  }
  fclose(in);
}

int main(int argc, char **argv) {
  const size_t count = sizeof harness_cases / sizeof harness_cases[0];
  if (argc != 3) {
    fprintf(stderr, "usage: c_driver DATA_DIRECTORY LABEL\n");
    /* Status 2 keeps wrong usage apart from 1, which means mismatches. */
    return 2;
  }
  for (size_t i = 0; i < count; ++i) check_case(argv[1], &harness_cases[i]);
  printf("%s: %zu cases, %llu answers checked, %llu mismatches\n", argv[2], count, checked, mismatches);
  return mismatches == 0 ? 0 : 1;
}
