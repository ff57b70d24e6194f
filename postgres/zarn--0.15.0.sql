-- zarn 0.15.0: the SQL functions over zarn patterns. Every function is
-- immutable, strict and parallel safe, so it may be used in CHECK
-- constraints, generated columns, expression indexes and parallel scans.

\echo Use "CREATE EXTENSION zarn" to load this file. \quit

CREATE FUNCTION zarn_accepts(text, pattern text) RETURNS boolean
AS 'MODULE_PATHNAME', 'sql_zarn_accepts'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION zarn_canonical_form(text, pattern text) RETURNS text
AS 'MODULE_PATHNAME', 'sql_zarn_canonical_form'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION zarn_encode(text, pattern text) RETURNS bigint
AS 'MODULE_PATHNAME', 'sql_zarn_encode'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION zarn_encode_numeric(text, pattern text) RETURNS numeric
AS 'MODULE_PATHNAME', 'sql_zarn_encode_numeric'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION zarn_decode(value bigint, pattern text) RETURNS text
AS 'MODULE_PATHNAME', 'sql_zarn_decode_bigint'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION zarn_decode(value numeric, pattern text) RETURNS text
AS 'MODULE_PATHNAME', 'sql_zarn_decode_numeric'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION zarn_standard(id text, variant text DEFAULT 'default') RETURNS text
AS 'MODULE_PATHNAME', 'sql_zarn_standard'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION zarn_standard_patterns(
    OUT id text, OUT name text, OUT variant text, OUT pattern text, OUT notes text)
RETURNS SETOF record
AS 'MODULE_PATHNAME', 'sql_zarn_standard_patterns'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE ROWS 10;

CREATE FUNCTION zarn_check(pattern text,
    OUT valid boolean, OUT code text, OUT message text, OUT byte_offset integer,
    OUT byte_length integer, OUT max_encoded_value numeric, OUT max_length integer,
    OUT unifies boolean)
RETURNS record
AS 'MODULE_PATHNAME', 'sql_zarn_check'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION zarn_compare(left_pattern text, right_pattern text, budget integer DEFAULT 200000,
    OUT accepted_text text, OUT encoding text, OUT canonical_forms text,
    OUT first_divergent_value numeric)
RETURNS record
AS 'MODULE_PATHNAME', 'sql_zarn_compare'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
