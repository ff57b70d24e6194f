"""Columns of every kind the package takes, and what comes back."""

import math

import numpy as np
import pandas as pd
import pytest

import zarn

# Accepts "AB 12" and "AB12" (canonical "AB 12"), any case of the letters.
P = zarn.compile(r"\C\A\A( \s!! )\9\9")
TEXTS = ["ab12", "AB 12", "abc", "", "zz 99"]
ACCEPTS = [True, True, False, False, True]
ENCODED = [P.encode("AB 12"), P.encode("AB 12"), 0, 0, P.encode("ZZ 99")]
CANONICAL = ["AB 12", "AB 12", None, None, "ZZ 99"]


def test_the_pattern_in_use_unifies():
    assert P.unifies and P.encode("AB 12") > 0 and P.encode("zz99") == P.encode("ZZ 99")


@pytest.mark.parametrize("make", [
    list,
    tuple,
    lambda t: np.array(t, dtype=object),
    lambda t: np.array(t),  # fixed-width str
    lambda t: np.array([s.encode() for s in t]),  # fixed-width bytes
    lambda t: np.array(t, dtype=">U6"),  # fixed-width str in the other byte order
    lambda t: [s.encode() for s in t],
    lambda t: np.array([x for s in t for x in (s, 7)], dtype=object)[::2],  # a strided view
    lambda t: [np.str_(s) for s in t],  # a str subclass
    lambda t: pd.Index(t),
    lambda t: pd.array(t, dtype="string"),
], ids=["list", "tuple", "object", "unicode", "bytes", "big-endian", "list-of-bytes", "strided", "str-subclass", "index",
        "string-array"])
def test_every_kind_of_column_gives_arrays(make):
    column = make(TEXTS)
    if isinstance(column, pd.api.extensions.ExtensionArray):
        column = np.asarray(column, dtype=object)
    accepted = P.accepts(column)
    assert isinstance(accepted, np.ndarray) and accepted.dtype == bool and accepted.tolist() == ACCEPTS
    encoded = P.encode(column)
    assert encoded.dtype == np.uint64 and encoded.tolist() == ENCODED
    canonical = P.canonical_form(column)
    assert canonical.dtype == object and canonical.tolist() == CANONICAL
    assert all(type(c) is str for c in canonical if c is not None)


@pytest.mark.parametrize("dtype", [object, "string"])
def test_a_series_keeps_its_index_and_name(dtype):
    s = pd.Series(TEXTS, index=[10, 30, 20, 50, 40], name="code", dtype=dtype)
    for result, expected, result_dtype in ((P.accepts(s), ACCEPTS, bool), (P.encode(s), ENCODED, np.uint64),
                                           (P.canonical_form(s), CANONICAL, object)):
        assert isinstance(result, pd.Series)
        assert result.index.equals(s.index) and result.name == "code"
        assert result.dtype == result_dtype and result.tolist() == expected


MISSING = [None, float("nan"), np.nan, np.float64("nan"), pd.NA, pd.NaT]


@pytest.mark.parametrize("missing", MISSING, ids=["None", "nan", "np.nan", "float64-nan", "pd.NA", "pd.NaT"])
def test_missing_elements_are_not_accepted(missing):
    column = ["AB 12", missing]
    assert P.accepts(column).tolist() == [True, False]
    assert P.encode(column).tolist() == [P.encode("AB 12"), 0]
    assert P.canonical_form(np.array(column, dtype=object)).tolist() == ["AB 12", None]
    assert P.canonical_form(pd.Series(column, dtype=object)).tolist() == ["AB 12", None]


def test_a_series_with_missing_values_of_pandas_kinds():
    s = pd.Series(["ab12", None, "x"], dtype="string")
    assert s.isna().tolist() == [False, True, False]
    assert P.canonical_form(s).tolist() == ["AB 12", None, None]
    assert P.accepts(pd.Series([math.nan, math.nan])).tolist() == [False, False]  # float64, all missing


@pytest.mark.parametrize("text", ["AB 12\u00e9", "\u00c5B 12", "AB\u00a012", "AB 1\U0001f600"])
def test_text_outside_ascii_is_not_accepted(text):
    # Also in a column whose other texts are ASCII, and beside them in NumPy.
    for column in ([text, "AB 12"], np.array([text, "AB 12"]), np.array([text.encode(), b"AB 12"])):
        assert P.accepts(column).tolist() == [False, True]
        assert P.canonical_form(column).tolist() == [None, "AB 12"]
    assert (P.accepts(text), P.encode(text), P.canonical_form(text)) == (False, 0, None)
    assert P.accepts(text.encode()) is False


@pytest.mark.parametrize("bad", [5, 5.5, True, object(), ["AB 12"]], ids=["int", "float", "bool", "object", "list"])
def test_an_element_of_another_type_names_its_position(bad):
    for operation in (P.accepts, P.encode, P.canonical_form):
        with pytest.raises(TypeError, match="element 2 "):
            operation(["AB 12", None, bad, "AB 12"])
        with pytest.raises(TypeError, match="element 1 "):
            operation(np.array(["AB 12", bad], dtype=object))


def test_a_scalar_of_another_type_is_a_type_error():
    for operation in (P.accepts, P.encode, P.canonical_form):
        for bad in (5, None, 1.5, {"a": 1}, bytearray(b"AB 12")):
            with pytest.raises(TypeError):
                operation(bad)
    for bad in ("1", 1.0, None, True, b"1"):
        with pytest.raises(TypeError):
            P.decode(bad)


def test_a_column_of_another_dimension_or_numeric_type():
    with pytest.raises(ValueError, match="one dimension"):
        P.accepts(np.array([["AB 12"]]))
    with pytest.raises(TypeError, match="element 0 "):
        P.accepts(np.array([1, 2]))


@pytest.mark.parametrize("empty", [[], (), np.array([], dtype=object), np.array([], dtype="U3"), np.array([]),
                                   pd.Series([], dtype=object, name="e")],
                         ids=["list", "tuple", "object", "unicode", "float", "series"])
def test_empty_columns(empty):
    for operation, dtype in ((P.accepts, bool), (P.encode, np.uint64), (P.canonical_form, object)):
        result = operation(empty)
        assert len(result) == 0 and result.dtype == dtype
    assert len(P.decode(empty)) == 0


def test_an_answer_equal_to_its_text_may_be_the_same_object():
    text = "".join(["AB", " 12"])
    assert P.canonical_form([text])[0] is text
    assert P.canonical_form([np.str_(text)])[0].__class__ is str


def test_decode_columns():
    top = P.max_encoded_value
    values = [1, top, 0, top + 1, -1, 2**64, None, float("nan"), pd.NA, 2.0, np.int64(3), np.uint64(top)]
    expected = [P.decode(1), P.decode(top), None, None, None, None, None, None, None, P.decode(2), P.decode(3),
                P.decode(top)]
    assert P.decode(values).tolist() == expected
    assert P.decode(np.array([1, 0, -5, top], dtype=np.int64)).tolist() == [P.decode(1), None, None, P.decode(top)]
    assert P.decode(np.array([1, 0], dtype=np.uint8)).tolist() == [P.decode(1), None]
    assert P.decode(np.array([1.0, np.nan])).tolist() == [P.decode(1), None]
    s = pd.Series([2, None], dtype="Int64", index=["a", "b"], name="v")
    decoded = P.decode(s)
    assert decoded.tolist() == [P.decode(2), None] and list(decoded.index) == ["a", "b"] and decoded.name == "v"
    for bad in ([1, "2"], [1, 2.5], np.array([True])):
        with pytest.raises(TypeError):
            P.decode(bad)


def test_decode_of_one_value_outside_the_range():
    assert P.decode(np.uint64(1)) == P.decode(1)
    for value in (0, -1, P.max_encoded_value + 1, 2**64, 2**70):
        with pytest.raises(ValueError, match="1 to"):
            P.decode(value)


def test_every_value_round_trips_through_a_column():
    values = np.arange(1, P.max_encoded_value + 1, dtype=np.uint64)
    texts = P.decode(values)
    assert None not in texts
    lower = pd.Series(texts).str.lower().str.replace(" ", "", regex=False)
    assert (P.encode(lower.to_numpy()) == values).all()
    assert (P.canonical_form(lower) == pd.Series(texts)).all()


@pytest.mark.parametrize("refused_every", [1, 2, 3, 5, 1000])
def test_long_columns_answer_as_one_text_at_a_time(refused_every):
    # Long enough for many chunks, with refused texts at several rates, so
    # that every way through a chunk is taken.
    values = np.arange(1, 30001, dtype=np.uint64) * 2
    texts = [t.lower().replace(" ", "") if i % 2 else t for i, t in enumerate(P.decode(values))]
    texts = [t + "!" if i % refused_every == 0 else t for i, t in enumerate(texts)]
    texts[7::1001] = [None] * len(texts[7::1001])
    expected = [None if t is None else P.canonical_form(t) for t in texts]
    assert P.canonical_form(texts).tolist() == expected
    assert P.canonical_form(np.array(texts, dtype=object)[::-1]).tolist() == expected[::-1]
    assert P.accepts(texts).tolist() == [c is not None for c in expected]
    assert P.encode(texts).tolist() == [0 if c is None else P.encode(c) for c in expected]
