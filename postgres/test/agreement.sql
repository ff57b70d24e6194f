-- Compares the server's answers with the native library's, written by
-- test/agreement into the folder :dir. Prints the counts and any
-- disagreement, and fails when there is one.
\set ON_ERROR_STOP on
SET client_min_messages = warning;
CREATE EXTENSION IF NOT EXISTS zarn;
CREATE TEMP TABLE texts (pattern text, input text, accepts boolean, canonical text, value numeric);
CREATE TEMP TABLE values_ (pattern text, value numeric, decoded text);
CREATE TEMP TABLE checks (pattern text, valid boolean, code text, byte_offset integer, byte_length integer,
                          max_encoded_value numeric, max_length integer, unifies boolean);
CREATE TEMP TABLE comparisons (left_pattern text, right_pattern text, accepted_text text, encoding text,
                               canonical_forms text, first_divergent_value numeric);
\set texts_file :dir '/texts.tsv'
\set values_file :dir '/values.tsv'
\set checks_file :dir '/checks.tsv'
\set comparisons_file :dir '/comparisons.tsv'
COPY texts FROM :'texts_file';
COPY values_ FROM :'values_file';
COPY checks FROM :'checks_file';
COPY comparisons FROM :'comparisons_file';

-- A refused pattern's SQLSTATE and message, from the server.
CREATE FUNCTION pg_temp.refusal(pattern text) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
  PERFORM zarn_accepts('', pattern);
  RETURN 'accepted';
EXCEPTION WHEN OTHERS THEN
  RETURN SQLSTATE || ' ' || SQLERRM;
END $$;

CREATE TEMP TABLE disagreements AS
SELECT 'text' AS kind, format('%s | %s', t.pattern, t.input) AS what
FROM texts t JOIN checks c USING (pattern)
WHERE zarn_accepts(t.input, t.pattern) IS DISTINCT FROM t.accepts
   OR zarn_canonical_form(t.input, t.pattern) IS DISTINCT FROM t.canonical
   OR zarn_encode_numeric(t.input, t.pattern) <> t.value
   OR (c.max_encoded_value <= 9223372036854775807 AND zarn_encode(t.input, t.pattern) <> t.value)
UNION ALL
SELECT 'value', format('%s | %s', v.pattern, v.value)
FROM values_ v JOIN checks c USING (pattern)
WHERE zarn_decode(v.value, v.pattern) IS DISTINCT FROM v.decoded
   OR (v.value <= 9223372036854775807 AND zarn_decode(v.value::bigint, v.pattern) IS DISTINCT FROM v.decoded)
UNION ALL
SELECT 'check', c.pattern
FROM checks c, zarn_check(c.pattern) s
WHERE (s.valid, s.code, s.byte_offset, s.byte_length, s.max_encoded_value, s.max_length, s.unifies)
      IS DISTINCT FROM (c.valid, c.code, c.byte_offset, c.byte_length, c.max_encoded_value, c.max_length, c.unifies)
   OR (NOT c.valid AND pg_temp.refusal(c.pattern) NOT LIKE '2201B ' || c.code || ': %')
UNION ALL
SELECT 'comparison', format('%s | %s', m.left_pattern, m.right_pattern)
FROM comparisons m, zarn_compare(m.left_pattern, m.right_pattern) s
WHERE (s.accepted_text, s.encoding, s.canonical_forms, s.first_divergent_value)
      IS DISTINCT FROM (m.accepted_text, m.encoding, m.canonical_forms, m.first_divergent_value);

SELECT (SELECT count(*) FROM texts) AS texts, (SELECT count(*) FROM values_) AS decoded_values,
       (SELECT count(*) FROM checks) AS patterns, (SELECT count(*) FROM checks WHERE NOT valid) AS refused,
       (SELECT count(*) FROM comparisons) AS comparisons, (SELECT count(*) FROM disagreements) AS disagreements;
SELECT kind, what FROM disagreements ORDER BY kind, what LIMIT 20;
DO $$
BEGIN
  IF EXISTS (SELECT FROM disagreements) THEN
    RAISE EXCEPTION 'the server disagrees with the native library';
  END IF;
END $$;
