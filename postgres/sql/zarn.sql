-- The zarn extension: every function with its NULLs and errors, the
-- standard table, and the uses the functions are declared for: a CHECK
-- constraint, a generated column, an expression index and a parallel scan.
CREATE EXTENSION zarn;

-- The error of a statement as its SQLSTATE and message, so that tables of
-- failing calls show both.
CREATE FUNCTION error_of(statement text) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
  EXECUTE statement;
  RETURN 'no error';
EXCEPTION WHEN OTHERS THEN
  RETURN SQLSTATE || ' ' || SQLERRM;
END $$;

-- Every function is immutable, strict and parallel safe.
SELECT p.oid::regprocedure AS function, provolatile, proisstrict, proparallel
FROM pg_proc p JOIN pg_depend d ON d.objid = p.oid AND d.deptype = 'e'
JOIN pg_extension e ON e.oid = d.refobjid AND e.extname = 'zarn'
ORDER BY 1::text;

-- Acceptance, canonical forms, encoding and decoding, one pattern.
SELECT t AS text,
       zarn_accepts(t, zarn_standard('uk-postcode')) AS accepts,
       zarn_canonical_form(t, zarn_standard('uk-postcode')) AS canonical,
       zarn_encode(t, zarn_standard('uk-postcode')) AS value,
       zarn_encode_numeric(t, zarn_standard('uk-postcode')) AS numeric_value
FROM (VALUES ('SW1A 1AA'), ('SW1A1AA'), ('GIR0AA'), ('GIR 0AA'), ('sw1a 1aa'),
             ('SW1A  1AA'), (''), ('M1 1AE'), ('Ü1 1AA'), (E'SW1A\t1AA')) AS v(t);

SELECT v AS value, zarn_decode(v, zarn_standard('uk-postcode')) AS text,
       zarn_decode(v::numeric, zarn_standard('uk-postcode')) AS from_numeric
FROM (VALUES (1::bigint), (2), (1000000), (zarn_encode('SW1A 1AA', zarn_standard('uk-postcode')))) AS d(v);

-- The last value decodes, and every text round-trips through its value.
SELECT zarn_decode(c.max_encoded_value, p) AS last_text,
       zarn_encode(zarn_decode(c.max_encoded_value, p), p) = c.max_encoded_value AS round_trip
FROM (SELECT zarn_standard('uk-postcode') AS p) s, zarn_check(p) c;
SELECT zarn_decode(3.000::numeric, '#[10-20]') AS whole_numeric;

-- Unification: separators, marked leading zeros.
SELECT t, zarn_canonical_form(t, zarn_standard('nl-postcode', 'hyphen-tolerant')) AS canonical,
       zarn_encode(t, zarn_standard('nl-postcode', 'hyphen-tolerant')) AS value
FROM (VALUES ('1234AB'), ('1234 AB'), ('1234-AB'), ('1234_AB')) AS v(t);
SELECT t, zarn_canonical_form(t, zarn_standard('flight-designator')) AS canonical
FROM (VALUES ('BA1'), ('BA0001'), ('BA01'), ('BA10000')) AS v(t);

-- NULL in, NULL out, for every argument.
SELECT zarn_accepts(NULL, 'A') IS NULL AS a1, zarn_accepts('A', NULL) IS NULL AS a2,
       zarn_canonical_form(NULL, 'A') IS NULL AS c1, zarn_canonical_form('A', NULL) IS NULL AS c2,
       zarn_encode(NULL, 'A') IS NULL AS e1, zarn_encode('A', NULL) IS NULL AS e2,
       zarn_encode_numeric(NULL, 'A') IS NULL AS n1, zarn_encode_numeric('A', NULL) IS NULL AS n2,
       zarn_decode(NULL::bigint, 'A') IS NULL AS d1, zarn_decode(1::bigint, NULL) IS NULL AS d2,
       zarn_decode(NULL::numeric, 'A') IS NULL AS d3, zarn_decode(1::numeric, NULL) IS NULL AS d4,
       zarn_standard(NULL) IS NULL AS s1, zarn_standard('uk-postcode', NULL) IS NULL AS s2,
       (zarn_check(NULL)).valid IS NULL AS k1,
       (zarn_compare(NULL, 'A')).accepted_text IS NULL AS m1,
       (zarn_compare('A', 'A', NULL)).accepted_text IS NULL AS m2;

-- A refused pattern: SQLSTATE 2201B, the message, the caret display.
SELECT zarn_accepts('x', 'A{2');
SELECT zarn_canonical_form('x', E'\\A\\9 \\s!! é');
SELECT error_of(format('SELECT %s(%L, %L)', f, 'x', p))
FROM (VALUES ('zarn_accepts'), ('zarn_canonical_form'), ('zarn_encode'), ('zarn_encode_numeric')) AS fs(f),
     (VALUES ('A{2'), ('(A'), ('[]'), ('A+'), ('')) AS ps(p)
ORDER BY f, p;
SELECT error_of('SELECT zarn_decode(1::bigint, ''A{2'')'), error_of('SELECT zarn_decode(1::numeric, ''.'')');

-- Values outside 1 to the maximum, or not whole.
SELECT v, error_of(format('SELECT zarn_decode(%s, %L)', v, '#[1-99]'))
FROM (VALUES ('0::bigint'), ('-1::bigint'), ('100::bigint'), ('9223372036854775807::bigint'),
             ('-9223372036854775808::bigint'), ('0::numeric'), ('99.5::numeric'), ('1e30::numeric'),
             ('''NaN''::numeric'), ('-1::numeric'), ('99::numeric'), ('18446744073709551616::numeric')) AS v(v);

-- A pattern whose values overflow a bigint needs zarn_encode_numeric.
SELECT zarn_encode('1', '\9{19}');
SELECT zarn_encode_numeric(repeat('9', 19), '\9{19}') AS last_value,
       zarn_decode(zarn_encode_numeric(repeat('9', 19), '\9{19}'), '\9{19}') AS decoded,
       zarn_decode(9999999999999999999::numeric, '\9{19}') AS from_numeric,
       zarn_encode(repeat('9', 18), '\9{18}') AS fits_bigint;

-- zarn_check: a valid pattern's figures, a refused one's diagnostic.
SELECT left(p, 12) AS p, length(p), c.* FROM (VALUES ('\A{3}'), ('[Aa]!a|B'), ('#[0!1-99]'), ('\X{14}'), ('A{2'), ('a b'), (E'A\u00e9'),
                           ('\A{13}'), (repeat('A', 2000))) AS v(p), zarn_check(p) c
ORDER BY p;

-- zarn_compare: the three relationships and the first divergent value.
SELECT l, r, c.* FROM (VALUES ('\A', '\A'), ('A', '[AB]'), ('[AB]', 'A'), ('A|B', 'B|A'), ('[AC]', '[AB]'),
                              ('[Aa]!a', 'a'), ('#[1-20]', '#[01-20]')) AS v(l, r),
       zarn_compare(l, r) c;
SELECT * FROM zarn_compare(zarn_standard('uk-postcode', 'padding-tolerant'), zarn_standard('uk-postcode', 'padding-canonical'), 0);
SELECT error_of('SELECT zarn_compare(''A'', ''(A'')'), error_of('SELECT zarn_compare(''A'', ''A'', -1)');

-- The standard table, matched without regard to the case of A to Z.
SELECT id, variant, name, length(pattern) > 0 AS has_pattern, length(notes) > 0 AS has_notes,
       zarn_standard(id, variant) = pattern AS looked_up,
       (zarn_check(pattern)).valid AS compiles
FROM zarn_standard_patterns() ORDER BY id, variant;
SELECT zarn_standard('UK-Postcode') = zarn_standard('uk-postcode', 'DEFAULT') AS folded,
       zarn_standard('eircode', 'No-Separator') = zarn_standard('eircode', 'no-separator') AS variant_folded,
       zarn_standard('nl-postcode', '') = zarn_standard('nl-postcode') AS empty_is_default;
SELECT zarn_standard('uk-postcodes');
SELECT zarn_standard('uk-postcode', 'compact');
SELECT error_of('SELECT zarn_standard(''ük-postcode'')');

-- A CHECK constraint refuses a row; a generated column holds the canonical form.
CREATE TABLE addresses (
  id serial PRIMARY KEY,
  postcode text CHECK (zarn_accepts(postcode, zarn_standard('uk-postcode')))
);
INSERT INTO addresses (postcode) VALUES ('SW1A 1AA'), ('M1 1AE'), (NULL);
INSERT INTO addresses (postcode) VALUES ('SW1A-1AA');
SELECT count(*) FROM addresses;

CREATE TABLE entries (
  raw text,
  postcode text GENERATED ALWAYS AS (zarn_canonical_form(raw, zarn_standard('uk-postcode'))) STORED
);
INSERT INTO entries (raw) VALUES ('SW1A1AA'), ('SW1A 1AA'), ('GIR0AA'), ('nonsense');
SELECT raw, postcode FROM entries ORDER BY raw;

-- An expression index on the encoded value serves a query.
CREATE TABLE codes AS
  SELECT zarn_decode(g::bigint * 7919, zarn_standard('uk-postcode')) AS pc FROM generate_series(1, 5000) g;
CREATE INDEX codes_value ON codes (zarn_encode(pc, zarn_standard('uk-postcode')));
ANALYZE codes;
SET enable_seqscan = off;
EXPLAIN (COSTS OFF) SELECT pc FROM codes WHERE zarn_encode(pc, zarn_standard('uk-postcode')) = 7919 * 42;
SELECT pc, zarn_encode(pc, zarn_standard('uk-postcode')) FROM codes
WHERE zarn_encode(pc, zarn_standard('uk-postcode')) = 7919 * 42;
RESET enable_seqscan;

-- A parallel sequential scan gives the serial scan's answers.
CREATE TABLE samples AS
  SELECT CASE WHEN g % 3 = 0 THEN lower(zarn_decode(g::bigint * 29251, zarn_standard('uk-postcode')))
              ELSE replace(zarn_decode(g::bigint * 29251, zarn_standard('uk-postcode')), ' ', '') END AS pc
  FROM generate_series(1, 60000) g;
ANALYZE samples;
CREATE TABLE serial_answers AS
  SELECT count(*) FILTER (WHERE zarn_accepts(pc, zarn_standard('uk-postcode'))) AS accepted,
         sum(zarn_encode(pc, zarn_standard('uk-postcode'))) AS value_sum,
         count(zarn_canonical_form(pc, zarn_standard('uk-postcode'))) AS canonical
  FROM samples;
SET parallel_setup_cost = 0;
SET parallel_tuple_cost = 0;
SET min_parallel_table_scan_size = 0;
SET max_parallel_workers_per_gather = 2;
EXPLAIN (COSTS OFF)
  SELECT count(*) FILTER (WHERE zarn_accepts(pc, zarn_standard('uk-postcode'))) FROM samples;
SELECT (SELECT count(*) FILTER (WHERE zarn_accepts(pc, zarn_standard('uk-postcode'))) FROM samples) = accepted
         AS same_accepted,
       (SELECT sum(zarn_encode(pc, zarn_standard('uk-postcode'))) FROM samples) = value_sum AS same_values,
       (SELECT count(zarn_canonical_form(pc, zarn_standard('uk-postcode'))) FROM samples) = canonical
         AS same_canonical,
       accepted
FROM serial_answers;
RESET parallel_setup_cost;
RESET parallel_tuple_cost;
RESET min_parallel_table_scan_size;
RESET max_parallel_workers_per_gather;

-- Many patterns in one column: each row finds its own.
SELECT p, t, zarn_accepts(t, p), zarn_canonical_form(t, p)
FROM (VALUES ('\A\9', 'A1'), ('\9\A', 'A1'), ('\A\9', 'B2'), ('[ab]!a', 'b'), ('\A\9', 'a1')) AS v(p, t);

-- More patterns than the cache holds, over and over: every answer stays right.
SELECT count(*) FILTER (WHERE zarn_accepts(n || '7', n || '\9')) AS accepted,
       count(*) FILTER (WHERE zarn_encode(n || '0', n || '\9') = 1) AS first_values,
       count(*) FILTER (WHERE zarn_canonical_form(n || '5', n || '\9') = n || '5') AS canonical,
       count(*) AS calls
FROM generate_series(1, 5) round, generate_series(1, 150) n;
