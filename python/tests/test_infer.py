"""Inference from a column: properties any sound inference has (the
algorithm behind it changes, so no test expects one pattern text)."""

import random

import numpy as np
import pandas as pd
import pytest

import zarn

from conftest import unhex

UK = zarn.compile(r"\A\A?\9\X? \s!! \9\A\A | GIR \s!! 0AA")


def _columns():
    rng = random.Random(4)
    postcodes = UK.sample(300, seed=1)
    codes = zarn.compile(r"\C\A{2}\-\9{3}").sample(200, seed=2)
    yield "postcodes with junk", postcodes * 3 + ["N/A", "", "unknown"]
    yield "mixed spellings", [t if rng.random() < 0.8 else t.replace(" ", "").lower() for t in postcodes]
    yield "codes", codes + codes[:50]
    yield "one text", ["ABC"]
    yield "standard samples", [t for r in zarn.standard_patterns()
                               for t in zarn.standard(r["id"], r["variant"]).sample(40, seed=3)]
    yield "outside ASCII", ["AB 12"] * 200 + ["\u00c5B 12", "AB\u00a012"]


@pytest.mark.parametrize("name, texts", list(_columns()), ids=[n for n, _ in _columns()])
@pytest.mark.parametrize("unify", [True, False])
def test_the_result_covers_the_column(name, texts, unify):
    result = zarn.infer(texts, unify=unify)
    p = result.pattern
    assert isinstance(p, zarn.Pattern) and zarn.compile(p.pattern) == p
    counts = pd.Series(texts).value_counts()
    assert result.texts == len(texts) and result.distinct == len(counts)
    left_out = {o.text: o.count for o in result.outliers}
    assert all(isinstance(o, zarn.Outlier) and o == (o.text, o.count) for o in result.outliers)
    for text, count in counts.items():
        if text in left_out:
            assert left_out[text] == count and not p.accepts(text)
        else:
            assert p.accepts(text), text
            canonical = p.canonical_form(text)
            assert p.canonical_form(canonical) == canonical
            if not unify:
                assert canonical == text
    assert result.accepted + sum(left_out.values()) == result.texts
    # Most frequent first, ties in byte order.
    keys = [(-o.count, o.text.encode()) for o in result.outliers]
    assert keys == sorted(keys)
    # Texts outside ASCII can never be accepted; the rest only within the share.
    ascii_left_out = sum(c for t, c in left_out.items() if t.isascii())
    assert ascii_left_out <= 0.01 * result.texts
    assert {t for t in texts if not t.isascii()} <= set(left_out)


def test_the_order_of_the_column_changes_nothing():
    texts = UK.sample(120, seed=5) * 3 + ["junk"] * 2 + [t.lower() for t in UK.sample(30, seed=6)]
    first = zarn.infer(texts)
    for seed in range(3):
        shuffled = list(texts)
        random.Random(seed).shuffle(shuffled)
        assert zarn.infer(shuffled) == first
    assert zarn.infer(np.array(texts, dtype=object)) == first
    assert zarn.infer(pd.Series(texts)) == first
    assert zarn.infer([t.encode() for t in texts]) == first


def test_no_outliers_within_a_share_of_zero():
    texts = UK.sample(400, seed=7) + ["N/A"]
    result = zarn.infer(texts, max_outliers=0)
    assert result.outliers == [] and result.accepted == result.texts
    assert result.pattern.accepts(texts).all()


def test_missing_elements_are_not_texts():
    result = zarn.infer(["AB1", None, float("nan"), pd.NA, "CD2"])
    assert (result.texts, result.distinct) == (2, 2)


@pytest.mark.parametrize("texts", [[], [None, None], np.array([], dtype=object), pd.Series([], dtype=object)],
                         ids=["empty", "only-missing", "empty-array", "empty-series"])
def test_nothing_to_infer_from(texts):
    with pytest.raises(ValueError, match="no text"):
        zarn.infer(texts)


def test_only_texts_no_pattern_holds():
    with pytest.raises(ValueError, match="no text"):
        zarn.infer(["\u00e9t\u00e9", "x" * 5000])


def test_bad_arguments():
    for share in (-0.1, 1.5, float("nan")):
        with pytest.raises(ValueError):
            zarn.infer(["a"], max_outliers=share)
    for bad in ("abc", 5, None):
        with pytest.raises(TypeError):
            zarn.infer(bad)
    with pytest.raises(TypeError):
        zarn.infer(["a"], max_outliers="0.1")
    with pytest.raises(TypeError, match="element 1 "):
        zarn.infer(["a", 3])


def test_a_megabyte_line_is_left_out():
    texts = ["AB12"] * 1000 + ["A" * 2**20]
    result = zarn.infer(texts)
    assert result.pattern.accepts("AB12")
    assert ("A" * 2**20, 1) in [tuple(o) for o in result.outliers] or result.texts == 1000


def _generated_columns():
    """Columns drawn from standard and generated patterns, with junk, repeats and bytes outside ASCII."""
    rng = random.Random(12)
    sources = [zarn.standard(r["id"], r["variant"]) for r in zarn.standard_patterns()]
    sources += [zarn.compile(p) for p in (r"\C\A{2}\9{2,3}", r"#[1-31]\.#[1-12]", r"[A-F0-9]{4}( \-!? )\9")]
    for i, p in enumerate(sources):
        texts = p.sample(rng.randrange(1, 300), seed=i)
        texts = [t.lower() if rng.random() < 0.2 else t for t in texts]
        texts += rng.choice([[], ["N/A"], ["", "unknown", "N/A"] * 2, ["\u00e9t\u00e9"]])
        rng.shuffle(texts)
        yield texts


@pytest.mark.parametrize("max_outliers, unify", [(0.01, True), (0.0, True), (0.2, False), (1.0, True)])
def test_inference_is_the_library_s(infer_oracle, max_outliers, unify):
    for texts in _generated_columns():
        got = zarn.infer(texts, max_outliers=max_outliers, unify=unify)
        expected = infer_oracle.infer([t.encode() for t in texts], max_outliers, unify)
        assert got.pattern.pattern == unhex(expected["pattern"]).decode("ascii")
        assert (got.texts, got.distinct, got.accepted) == tuple(int(expected[k]) for k in ("texts", "distinct",
                                                                                        "accepted"))
        assert [(o.text.encode(), o.count) for o in got.outliers] == [(unhex(t), int(c))
                                                                     for t, c in expected["outliers"]]


def test_nothing_to_infer_from_is_the_library_s(infer_oracle):
    assert infer_oracle.infer([b"\xc3\xa9"])["pattern"] is None
