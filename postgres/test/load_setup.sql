-- The tables and helper the pgbench load test (load.pgbench) uses.
\set ON_ERROR_STOP on
SET client_min_messages = warning;
CREATE EXTENSION IF NOT EXISTS zarn;
-- One row per transaction: which backend ran it and its private resident memory (RssAnon) then.
CREATE TABLE memory_log (pid integer, at timestamptz DEFAULT clock_timestamp(), anon_kb bigint);
-- A refused pattern's code, caught the way an application would, so that
-- the error path runs in every transaction without ending the client.
CREATE FUNCTION refusal(pattern text) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
  PERFORM zarn_canonical_form('A', pattern);
  RETURN 'accepted';
EXCEPTION WHEN invalid_regular_expression THEN
  RETURN left(SQLERRM, 8);
END $$;
