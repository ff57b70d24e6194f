"""The package's API: patterns, standard patterns, errors, pickling, threads,
sample, list, emit and comparisons (the library's own answers are checked in
test_native.py)."""

import concurrent.futures
import pickle
import subprocess
import sys

import numpy as np
import pandas as pd
import pytest

import zarn
import zarn.pandas  # noqa: F401

UK = r"\A\A?\9\X? \s!! \9\A\A | GIR \s!! 0AA"


def test_importing_zarn_imports_neither_pandas_nor_dask():
    code = "import sys, zarn; zarn.compile(r'\\9').accepts(['1']); print(sorted({'pandas', 'dask'} & set(sys.modules)))"
    out = subprocess.run([sys.executable, "-c", code], check=True, capture_output=True, text=True).stdout
    assert out.strip() == "[]"


def test_a_pattern_and_its_figures():
    p = zarn.compile(r"\9{3}")
    assert p.pattern == r"\9{3}"
    assert (p.max_encoded_value, p.max_length, p.unifies) == (1000, 3, False)
    assert zarn.compile(r"\C\A").unifies is True
    assert zarn.Pattern(r"\9{3}") == p and zarn.compile(p) is p


def test_max_encoded_value_is_exact_up_to_2_to_the_64_minus_1():
    # 16^16 = 2^64 values would be one too many; a leading digit of 0 to E leaves 15 * 16^15.
    p = zarn.compile("[0-9A-E][0-9A-F]{15}")
    assert p.max_encoded_value == 15 * 16**15
    assert p.decode(p.max_encoded_value) == "EFFFFFFFFFFFFFFF"
    assert p.encode("EFFFFFFFFFFFFFFF") == 15 * 16**15
    assert p.encode(["EFFFFFFFFFFFFFFF"]).tolist() == [15 * 16**15]


def test_repr_equality_hashing_and_pickling():
    p = zarn.compile(UK)
    assert eval(repr(p), {"zarn": zarn}) == p
    assert repr(p).startswith("zarn.compile(")
    assert hash(p) == hash(zarn.compile(UK)) and p != zarn.compile(r"\9") and p != UK
    assert len({p, zarn.compile(UK), zarn.compile(r"\9")}) == 2
    q = pickle.loads(pickle.dumps(p))
    assert q == p and q.canonical_form("SW1A1AA") == "SW1A 1AA"
    assert len(pickle.dumps(p)) < len(UK) + 100  # it travels as its text


def test_a_pattern_text_stands_in_for_a_pattern():
    assert zarn.compare(UK, zarn.compile(UK)).encoding == "equal"
    assert pd.Series(["1"]).zarn.accepts(r"\9").tolist() == [True]


def test_standard_patterns_table_and_lookup():
    rows = zarn.standard_patterns()
    assert rows and all(set(r) == {"id", "name", "variant", "pattern", "notes"} for r in rows)
    assert all(isinstance(v, str) for r in rows for v in r.values())
    for r in rows:
        p = zarn.standard(r["id"], r["variant"])
        assert p.pattern == r["pattern"]
        assert zarn.standard(r["id"].upper(), r["variant"].upper()) == p
    assert zarn.standard("UK-Postcode") == zarn.standard("uk-postcode", "DEFAULT")


@pytest.mark.parametrize("args, named", [(("no-such-id",), "uk-postcode"), (("uk-postcode", "nope"), "default"),
                                         (("uk-pos\u00e9tcode",), "uk-postcode")])
def test_an_unknown_standard_pattern_names_what_the_table_holds(args, named):
    with pytest.raises(KeyError) as caught:
        zarn.standard(*args)
    assert named in str(caught.value)


def test_a_standard_id_is_text():
    with pytest.raises(TypeError):
        zarn.standard(3)


@pytest.mark.parametrize("pattern, code, offset, length", [
    (r"\9{2", "ZARN1004", 2, 1),
    ("", None, None, None),
    ("caf\u00e9", None, None, None),
    ("\u00e9(", None, None, None),
])
def test_a_refused_pattern_raises_pattern_error(pattern, code, offset, length):
    try:
        zarn.compile(pattern)
    except zarn.PatternError as e:
        assert isinstance(e, ValueError)
        assert e.pattern == pattern and e.code.startswith("ZARN")
        assert str(e) == f"{e.code}: {e.message}"
        assert e.report.startswith(str(e) + "\n") and e.report.endswith("^\n")
        if code:
            assert (e.code, e.offset, e.length) == (code, offset, length)
            assert str(e) == "ZARN1004: This interval is not closed. Add a '}'."
        # Offsets are bytes of the UTF-8 text.
        assert e.offset <= len(pattern.encode())
        return
    assert code is None  # compiled: the empty pattern and the like


def test_non_ascii_offsets_are_in_bytes():
    with pytest.raises(zarn.PatternError) as caught:
        zarn.compile("\\9\u00e9")
    assert (caught.value.offset, caught.value.length) == (2, 2)  # the two bytes of U+00E9
    with pytest.raises(TypeError):
        zarn.compile(b"\\9")


def test_every_exception_pickles():
    try:
        zarn.compile(r"\9{2")
    except zarn.PatternError as e:
        error = e
    back = pickle.loads(pickle.dumps(error))
    assert type(back) is zarn.PatternError and str(back) == str(error)
    assert [getattr(back, a) for a in ("code", "message", "offset", "length", "pattern", "report")] == \
           [getattr(error, a) for a in ("code", "message", "offset", "length", "pattern", "report")]
    budget = pickle.loads(pickle.dumps(zarn.BudgetExceeded(7)))
    assert isinstance(budget, RuntimeError) and budget.budget == 7 and str(budget) == str(zarn.BudgetExceeded(7))


def test_comparisons():
    c = zarn.compare(r"\9", r"\9{1,2}")
    assert c == zarn.Comparison("subset_of", "incomparable", "subset_of", 2)
    assert zarn.compare(r"\9{1,2}", r"\9").accepted_text == "superset_of"
    assert zarn.compare(r"\9", r"\9").first_divergent_value == 0
    assert zarn.compare(r"\A", r"\9").accepted_text == "incomparable"
    with pytest.raises(zarn.BudgetExceeded):
        zarn.compare(r"\A\9{3}", r"\A\9{2,3}", budget=4)
    with pytest.raises(ValueError):
        zarn.compare(UK, UK, budget=-1)
    with pytest.raises(zarn.PatternError):
        zarn.compare(UK, "(")


def test_sample():
    p = zarn.compile(UK)
    assert p.sample(5, seed=3) == p.sample(5, seed=3)
    assert all(p.accepts(t) and p.canonical_form(t) == t for t in p.sample(50))
    assert p.sample(20) != p.sample(20)  # a fresh seed each call
    assert p.sample(0, seed=1) == []
    for bad in (-1, 1.5, "3"):
        with pytest.raises((TypeError, ValueError)):
            p.sample(bad, seed=1)
    with pytest.raises(ValueError):
        p.sample(1, seed=2**64)
    with pytest.raises(ValueError):
        p.sample(1, seed=-1)


def test_list():
    p = zarn.compile(r"\9")
    assert p.list() == [str(d) for d in range(10)]
    assert p.list(8, 5) == ["7", "8", "9"]
    assert p.list(10, 3) == ["9"] and p.list(11, 3) == [] and p.list(2**70, 1) == []
    assert p.list(1, 0) == []
    with pytest.raises(ValueError):
        p.list(0)
    big = zarn.compile("[0-9A-E][0-9A-F]{15}")
    assert big.list(big.max_encoded_value, 3) == ["EFFFFFFFFFFFFFFF"]


def test_emit_options_and_refusals():
    p = zarn.compile(r"\9{3}")
    c = p.emit("c", "Code", margin="  ", newline="\r\n", indent="    ")
    assert "code_accepts" in c and c.startswith("  /*") and c.endswith("\r\n") and "\n" not in c.replace("\r\n", "")
    assert p.emit("javascript", "") != p.emit("javascript", "", layout="tables")
    for args, match in ((("cobol", "x"), "language"), (("c", "x", "uint9"), "type"),
                        (("c", "x", "uint64", "", "\n", "\t", "spiral"), "layout"), (("c", "not a name"), "name")):
        with pytest.raises(ValueError):
            p.emit(*args)
    with pytest.raises(ValueError, match="value"):
        zarn.compile(r"\9{3}").emit("c", "x", "int8")
    with pytest.raises(TypeError):
        p.emit("c", 5)


def test_threads_share_one_pattern():
    p = zarn.compile(UK)
    texts = np.array(p.sample(20000, seed=9) + ["junk"] * 100, dtype=object)
    lowered = np.array([t.replace(" ", "") for t in texts], dtype=object)
    expected = p.canonical_form(texts)

    def work(i):
        column = lowered if i % 2 else texts
        return (p.canonical_form(column) == expected).all() and p.accepts(column).sum() == 20000

    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        assert all(pool.map(work, range(32)))


def test_the_cache_compiles_a_text_once():
    assert zarn.compile(UK)._c is zarn.compile(UK)._c
