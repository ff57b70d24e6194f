"""The package against the native library, on the standard patterns and on
generated ones (plain, unifying, case-folded, and damaged so that many are
refused): every answer, figure, diagnostic, comparison, sample, list and
emitted text must be the library's, byte for byte."""

import numpy as np
import pytest

import zarn

from conftest import unhex

GENERATED_SEEDS = [11, 2027]
GENERATED_COUNT = 150


def _pattern_text(entry):
    return unhex(entry["pattern"]).decode("utf-8")


def _expected_texts(entry):
    texts = [unhex(t["text"]) for t in entry["texts"]]
    accepts = [t["accepts"] for t in entry["texts"]]
    encode = [int(t["encode"]) for t in entry["texts"]]
    canonical = [None if t["canonical"] is None else unhex(t["canonical"]).decode("ascii") for t in entry["texts"]]
    return texts, accepts, encode, canonical


def check_pattern_entry(entry):
    """One pattern's answers from the oracle against the package's."""
    text = _pattern_text(entry)
    if not entry["valid"]:
        with pytest.raises(zarn.PatternError) as caught:
            zarn.compile(text)
        e = caught.value
        assert (e.code, e.offset, e.length) == (entry["code"], entry["offset"], entry["length"]), text
        assert e.message == unhex(entry["message"]).decode("utf-8", "backslashreplace")
        assert e.report == unhex(entry["report"]).decode("utf-8", "backslashreplace")
        assert str(e) == f"{e.code}: {e.message}"
        assert e.pattern == text
        return
    p = zarn.compile(text)
    assert p.max_encoded_value == int(entry["max"])
    assert p.max_length == entry["maxLength"]
    assert p.unifies is entry["unifies"]

    texts, accepts, encode, canonical = _expected_texts(entry)
    assert p.accepts(texts).tolist() == accepts, text
    assert p.encode(texts).tolist() == encode, text
    assert p.canonical_form(texts).tolist() == canonical, text
    # One text at a time, and as str where the text is ASCII.
    for t, a, v, c in zip(texts, accepts, encode, canonical):
        assert (p.accepts(t), p.encode(t), p.canonical_form(t)) == (a, v, c)
        if t.isascii():
            s = t.decode("ascii")
            assert (p.accepts(s), p.encode(s), p.canonical_form(s)) == (a, v, c)
    # Fixed-width NumPy strings cannot hold a trailing NUL.
    ascii = [(t.decode("ascii"), a, c) for t, a, c in zip(texts, accepts, canonical)
             if t.isascii() and not t.endswith(b"\0")]
    if ascii:
        strings = np.array([s for s, _, _ in ascii])
        assert strings.dtype.kind == "U"
        assert p.accepts(strings).tolist() == [a for _, a, _ in ascii]
        assert p.canonical_form(strings.astype("S")).tolist() == [c for _, _, c in ascii]

    values = [int(v["value"]) for v in entry["values"]]
    decoded = [unhex(v["text"]).decode("ascii") for v in entry["values"]]
    assert p.decode(values).tolist() == decoded
    assert p.decode(np.array(values, dtype=np.uint64)).tolist() == decoded
    assert [p.decode(v) for v in values] == decoded
    assert p.encode(decoded).tolist() == values


def check_compare_entry(entry):
    left, right = (unhex(entry[k]).decode("utf-8") for k in ("left", "right"))
    if entry["encoding"] == "undecided":
        with pytest.raises(zarn.BudgetExceeded):
            zarn.compare(left, right, budget=entry["budget"])
        return
    c = zarn.compare(zarn.compile(left), right, budget=entry["budget"])
    assert (c.accepted_text, c.encoding, c.canonical_forms) == (entry["accepted"], entry["encoding"],
                                                                 entry["canonical"])
    assert c.first_divergent_value == int(entry["first"])


def _smallest_value_type(max_value):
    for name, bound in (("uint8", 2**8), ("uint16", 2**16), ("uint32", 2**32)):
        if max_value < bound:
            return name
    return "uint64"


def check_emit_entry(entry):
    p = zarn.compile(unhex(entry["pattern"]).decode("utf-8"))
    value_type = entry["valueType"] or _smallest_value_type(p.max_encoded_value)
    args = dict(value_type=value_type, margin=unhex(entry["margin"]).decode(),
                newline=unhex(entry["newline"]).decode(), indent=unhex(entry["indent"]).decode())
    expected = unhex(entry["text"]).decode("utf-8")
    if entry["ok"]:
        assert p.emit(entry["language"], unhex(entry["name"]).decode(), **args) == expected
    else:
        with pytest.raises(ValueError) as caught:
            p.emit(entry["language"], unhex(entry["name"]).decode(), **args)
        assert str(caught.value) == expected


CHECKS = {"pattern": check_pattern_entry, "compare": check_compare_entry, "emit": check_emit_entry}


@pytest.mark.parametrize("seed", GENERATED_SEEDS)
def test_generated_patterns_answer_as_the_library(oracle, seed):
    entries = oracle.generated(seed, GENERATED_COUNT)
    kinds = {e["kind"] for e in entries}
    assert kinds == {"pattern", "compare", "emit"}
    assert any(not e["valid"] for e in entries if e["kind"] == "pattern")
    for entry in entries:
        CHECKS[entry["kind"]](entry)


def _hex(s):
    return s.encode().hex() or "-"


def test_standard_patterns_answer_as_the_library(oracle):
    rows = zarn.standard_patterns()
    patterns = [r["pattern"] for r in rows]
    requests = [("pattern", _hex(p)) for p in patterns]
    requests += [("compare", _hex(a), _hex(b), "200000") for a in patterns for b in patterns]
    requests += [("emit", _hex(p), language, value_type, _hex("zarn_std"), "-", _hex("\r\n"), _hex("  "))
                 for p in patterns for language in ("c", "cpp", "csharp", "javascript")
                 for value_type in ("uint64", "int8")]
    entries = oracle.answer(requests)
    assert len(entries) == len(requests)
    for entry in entries:
        CHECKS[entry["kind"]](entry)


def _some_patterns(oracle):
    """Standard patterns and valid generated ones, unifying and not."""
    generated = [_pattern_text(e) for e in oracle.generated(5, 60) if e["kind"] == "pattern" and e["valid"]]
    return [r["pattern"] for r in zarn.standard_patterns()] + generated[:25]


def test_samples_are_those_of_the_tool(oracle, tool):
    for i, text in enumerate(_some_patterns(oracle)):
        seed = [0, 1, 2**64 - 1, 987654321][i % 4]
        expected = tool.run("sample", "-n", "25", "--seed", str(seed), "--", text).decode().split("\n")[:-1]
        assert zarn.compile(text).sample(25, seed=seed) == expected, text


def test_lists_are_those_of_the_tool(oracle, tool):
    for text in _some_patterns(oracle):
        p = zarn.compile(text)
        for start in sorted({1, 2, max(1, p.max_encoded_value - 3), p.max_encoded_value}):
            lines = tool.run("list", "-n", "7", "--from", str(start), "--", text).decode().split("\n")[:-1]
            assert p.list(start, 7) == [line.split("\t", 1)[1] for line in lines], (text, start)


def test_tables_layout_is_that_of_the_tool(oracle, tool):
    for text in _some_patterns(oracle)[:12]:
        p = zarn.compile(text)
        for language in ("c", "cpp", "csharp", "javascript"):
            expected = tool.run("emit", "--language", language, "--name", "Tab", "--value-type", "uint64",
                                "--layout", "tables", "--", text).decode()
            assert p.emit(language, "Tab", layout="tables") == expected, (text, language)
