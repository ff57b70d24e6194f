-- The benchmark's table: :rows postcode-like texts, two thirds valid for the
-- case-folded UK postcode pattern (spaced, without the space, in lower
-- case) and a third refused (a hyphen, two spaces, a digit where the area
-- begins, junk). Valid texts come from decoding random values, so they
-- spread over the whole pattern.
\set ON_ERROR_STOP on
SET client_min_messages = warning;
CREATE EXTENSION IF NOT EXISTS zarn;
SELECT setseed(0.20261231) \gset
CREATE TABLE pcs AS
SELECT CASE
         WHEN k < 0.45 THEN c
         WHEN k < 0.57 THEN replace(c, ' ', '')
         WHEN k < 0.67 THEN lower(c)
         WHEN k < 0.76 THEN replace(c, ' ', '-')
         WHEN k < 0.84 THEN replace(c, ' ', '  ')
         WHEN k < 0.92 THEN (g % 10)::text || substr(c, 2)
         ELSE upper(substr(md5(g::text), 1, 5 + g % 4))
       END AS pc
FROM (SELECT g, random() AS k,
             zarn_decode(1 + (random() * 1755842400)::bigint, zarn_standard('uk-postcode')) AS c
      FROM generate_series(1, :rows) g) AS made;
VACUUM ANALYZE pcs;
