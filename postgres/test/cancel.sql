-- statement_timeout ends a long scan that calls the extension on every row;
-- the session then answers, with the cache intact. Compared with cancel.out.
SET client_min_messages = warning;
CREATE EXTENSION IF NOT EXISTS zarn;
CREATE TEMP TABLE big AS
  SELECT lower(zarn_decode(g::bigint * 8779, zarn_standard('uk-postcode'))) AS pc FROM generate_series(1, 200000) g;
SELECT count(*) FROM big;
SET statement_timeout = '500ms';
-- 2 * 10^8 calls: no machine finishes them in the timeout.
SELECT count(zarn_canonical_form(upper(pc), zarn_standard('uk-postcode')))
FROM big, generate_series(1, 1000);
SELECT count(zarn_encode(upper(pc), zarn_standard('uk-postcode')))
FROM big, generate_series(1, 1000);
RESET statement_timeout;
SELECT count(zarn_canonical_form(upper(pc), zarn_standard('uk-postcode'))) AS canonical FROM big;
SELECT 1 AS still_answering;
