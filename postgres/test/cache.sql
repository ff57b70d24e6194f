-- The cache's memory cap: one session compiles 150 distinct patterns of
-- some megabytes each (a long literal), twice, and reports how far its
-- private memory (RssAnon) grew, in kB. Without the cap, the LRU's slots
-- alone would hold hundreds of megabytes.
\set ON_ERROR_STOP on
SET client_min_messages = warning;
CREATE EXTENSION IF NOT EXISTS zarn;
CREATE FUNCTION pg_temp.private_kb() RETURNS bigint LANGUAGE sql AS $$
  SELECT (regexp_match(pg_read_file('/proc/self/status'), 'RssAnon:\s+(\d+)'))[1]::bigint $$;
SELECT pg_temp.private_kb() AS before \gset
SELECT count(*) FILTER (WHERE zarn_accepts(n || repeat('A', 1900), n || repeat('A', 1900))) AS accepted
FROM generate_series(1, 2) round, generate_series(1, 150) n \gset
SELECT :accepted AS accepted, pg_temp.private_kb() - :before AS growth_kb;
