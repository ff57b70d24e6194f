-- Hostile input for every function: refused patterns, patterns of a
-- megabyte and over the state limits, text outside ASCII, values at and
-- past the edges, NULLs. Each case must give its documented answer or an
-- error with its SQLSTATE; anything else fails the script. The caller then
-- checks that the server still answers and did not restart, and compares
-- the output with faults.out.
\set ON_ERROR_STOP on
SET client_min_messages = warning;
CREATE EXTENSION IF NOT EXISTS zarn;

-- The SQLSTATE a statement ends with, or 'ok'.
CREATE FUNCTION pg_temp.outcome(statement text) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE statement;
  RETURN 'ok';
EXCEPTION WHEN OTHERS THEN
  RETURN SQLSTATE;
END $$;

CREATE TEMP TABLE bad_patterns (pattern text);
INSERT INTO bad_patterns VALUES
  ('A{2'), ('A{2-5}'), ('A{2,}'), ('A{123}'), ('A{5,2}'), ('(A'), ('A)'), ('[]'), ('[A'), ('[b-a]'),
  ('A!'), ('!A'), ('\'), ('\q'), ('\ A'), ('.'), ('^A'), ('A$'), ('A*'), ('A+'), ('A{0}'), ('#[5-1]'),
  ('#5'), ('#[1,5]'), ('#[1-'), ('#[0123456789012345-9]'), ('A??'), ('A?!!'), ('(A|B)!!'), ('A!b'),
  (''), ('|'), ('A|'), (E'A\tB\u00e9'), (E'\u00e9'), (E'\x01'), ('([ab]!a|[ab]!b){1,30}'), ('\X{20}'),
  (repeat('A', 1048576)), (repeat('(', 1048576)), (repeat('[A]?', 262144)), (repeat('A', 2000)),
  (repeat('\X?', 400)), ('\A{0,99}\9{0,99}');

CREATE TEMP TABLE outcomes AS
SELECT left(b.pattern, 40) AS pattern, f.call,
       pg_temp.outcome(format(f.call, quote_literal(b.pattern))) AS sqlstate
FROM bad_patterns b,
     (VALUES ('SELECT zarn_accepts(''A'', %s)'), ('SELECT zarn_canonical_form(''A'', %s)'),
             ('SELECT zarn_encode(''A'', %s)'), ('SELECT zarn_encode_numeric(''A'', %s)'),
             ('SELECT zarn_decode(1::bigint, %s)'), ('SELECT zarn_decode(1::numeric, %s)'),
             ('SELECT zarn_compare(''A'', %s)'), ('SELECT zarn_compare(%s, ''A'')')) AS f(call);

-- Every call with a refused pattern is refused with 2201B (the megabyte of
-- alternatives is accepted; nothing else may be).
SELECT count(*) AS calls, count(*) FILTER (WHERE sqlstate = '2201B') AS refused FROM outcomes;
SELECT pattern, call, sqlstate FROM outcomes WHERE sqlstate <> '2201B';
SELECT count(*) AS checked, count(*) FILTER (WHERE NOT c.valid AND c.code LIKE 'ZARN10__') AS diagnosed
FROM bad_patterns b, zarn_check(b.pattern) c;

-- A megabyte pattern that compiles.
SELECT zarn_accepts('A', repeat('A|', 524288) || 'A') AS accepts,
       zarn_canonical_form('B', repeat('A|', 524288) || 'A') IS NULL AS refused_text;

-- Text outside ASCII, control bytes, a megabyte of text.
SELECT t.label, zarn_accepts(t.value, zarn_standard('uk-postcode')) AS accepts,
       zarn_canonical_form(t.value, zarn_standard('uk-postcode')) AS canonical,
       zarn_encode(t.value, zarn_standard('uk-postcode')) AS value
FROM (VALUES ('e acute', E'SW1A 1A\u00c9'), ('max code point', E'SW1A 1A\U0010FFFF'), ('control', E'SW1A\x011AA'),
             ('delete', E'SW1A 1A\x7f'), ('megabyte', repeat('SW1A 1AA', 131072)), ('emoji', E'\U0001F600')) AS t(label, value);

-- Values 0, -1, 2^63 - 1 and past the numeric edges.
SELECT v.label, pg_temp.outcome(format('SELECT zarn_decode(%s, %L)', v.value, p.pattern)) AS sqlstate, p.pattern
FROM (VALUES ('0', '0::bigint'), ('-1', '-1::bigint'), ('2^63 - 1', '9223372036854775807::bigint'),
             ('2^64', '18446744073709551616::numeric'), ('-0.5', '-0.5::numeric'), ('NaN', '''NaN''::numeric'),
             ('Infinity', '''Infinity''::numeric'), ('1e1000', '1e1000::numeric')) AS v(label, value),
     (VALUES ('\9{2}'), ('\9{19}')) AS p(pattern)
ORDER BY p.pattern, v.label;
SELECT zarn_decode(9223372036854775807, '\9{19}') AS last_bigint_value,
       zarn_encode_numeric('9223372036854775806', '\9{19}') AS its_value;
