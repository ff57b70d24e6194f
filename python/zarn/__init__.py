"""zarn: compiled zarn patterns for Python.

A zarn pattern describes a finite set of whole texts (identifiers, codes,
postcodes). A compiled pattern accepts texts, ranks each accepted text to a
value from 1 to ``max_encoded_value`` (``encode``/``decode``) and rewrites
accepted text into one canonical spelling (``canonical_form``). Every
operation takes one text or a whole column (a list, a tuple, a NumPy array,
a pandas Series or Index), and a column is walked in C++ with the GIL
released.

    >>> import zarn
    >>> uk = zarn.standard("uk-postcode")
    >>> uk.canonical_form(["SW1A1AA", "n/a"]).tolist()
    ['SW1A 1AA', None]

``import zarn.pandas`` adds the Series accessor ``s.zarn``; ``import
zarn.dask`` adds it to Dask Series. Importing ``zarn`` imports neither
pandas nor Dask.
"""

from __future__ import annotations

import functools
import os
import sys
from typing import Any, List, NamedTuple, Optional

import numpy as np

from . import _zarn

__all__ = [
    "BudgetExceeded",
    "Comparison",
    "Inference",
    "Outlier",
    "Pattern",
    "PatternError",
    "compare",
    "compile",
    "infer",
    "standard",
    "standard_patterns",
]

__version__ = "0.15.0"


def _text(data: bytes) -> str:
    return data.decode("utf-8", "surrogateescape")


class PatternError(ValueError):
    """A refused pattern: the library's diagnostic.

    ``code`` ("ZARN1004"), ``message``, ``offset`` and ``length`` (in bytes
    of the pattern's UTF-8 text, as the library reports them), ``pattern``
    and ``report`` (the caret display ``zarn check`` prints).

    >>> try:
    ...     zarn.compile(r"\\9{2")
    ... except zarn.PatternError as e:
    ...     print(e.code, e.offset)
    ZARN1004 2
    """

    def __init__(self, code: str, message: str, offset: int, length: int, pattern: str, report: str):
        super().__init__(f"{code}: {message}")
        self.code = code
        self.message = message
        self.offset = offset
        self.length = length
        self.pattern = pattern
        self.report = report

    def __reduce__(self):
        return (type(self), (self.code, self.message, self.offset, self.length, self.pattern, self.report))


class BudgetExceeded(RuntimeError):
    """The comparison of two encodings needed more pairs of states than its budget.

    >>> try:
    ...     zarn.compare(r"\\A\\9{3}", r"\\A\\9{2,3}", budget=0)
    ... except zarn.BudgetExceeded as e:
    ...     print(e.budget)
    0
    """

    def __init__(self, budget: int):
        super().__init__(f"The comparison of the encodings was not decided within a budget of {budget} pairs of states.")
        self.budget = budget

    def __reduce__(self):
        return (type(self), (self.budget,))


def _checked_text(pattern: Any) -> str:
    if not isinstance(pattern, str):
        raise TypeError(f"a pattern is a zarn.Pattern or its text (str), not {type(pattern).__name__}")
    return pattern


def _pattern_bytes(pattern: str) -> bytes:
    return pattern.encode("utf-8", "surrogatepass")


@functools.lru_cache(maxsize=512)
def _compiled(pattern: str) -> "_zarn.Compiled":
    compiled, error = _zarn.compile(_pattern_bytes(pattern))
    if compiled is None:
        code, message, offset, length, report = error
        raise PatternError(code, message.decode("utf-8", "backslashreplace"), offset, length, pattern,
                           report.decode("utf-8", "backslashreplace"))
    return compiled


# pandas, when the caller has imported it: columns of pandas come back as
# Series, and zarn itself never imports pandas.
def _pandas():
    return sys.modules.get("pandas")


def _is_column(x: Any) -> bool:
    if isinstance(x, (list, tuple, np.ndarray)):
        return True
    pd = _pandas()
    return pd is not None and isinstance(x, (pd.Series, pd.Index))


def _column_values(x: Any):
    """The column as something the native half walks, and its Series or None."""
    pd = _pandas()
    if pd is not None and isinstance(x, (pd.Series, pd.Index)):
        values = x.to_numpy(dtype=object) if x.dtype != object else x.to_numpy()
        return values, (x if isinstance(x, pd.Series) else None)
    return x, None


def _as_result(values: np.ndarray, series) -> Any:
    if series is None:
        return values
    return _pandas().Series(values, index=series.index, name=series.name, copy=False)


def _not_a_text(x: Any) -> TypeError:
    return TypeError(f"a text is str or bytes, or a column of them, not {type(x).__name__}")


class Pattern:
    """A compiled zarn pattern.

    ``pattern`` is its text, ``max_encoded_value`` the number of canonical
    texts (an int, exact up to 2**64 - 1), ``max_length`` the length of the
    longest canonical text, ``unifies`` whether an accepted text may differ
    from its canonical form. Patterns are equal when their texts are, and
    pickle as their text (compiled again on loading, from a per-process
    cache).

    >>> p = zarn.Pattern(r"\\A\\A( \\s!! )\\9\\9")
    >>> p.canonical_form("ab12")
    >>> p.canonical_form("AB12")
    'AB 12'
    """

    __slots__ = ("_pattern", "_c")

    def __init__(self, pattern: str):
        self._c = _compiled(_checked_text(pattern))
        self._pattern = pattern

    @property
    def pattern(self) -> str:
        """The pattern's text.

        >>> zarn.compile(r"\\9{3}").pattern
        '\\\\9{3}'
        """
        return self._pattern

    @property
    def max_encoded_value(self) -> int:
        """The number of canonical texts, the largest value ``encode`` gives.

        >>> zarn.compile(r"\\9{3}").max_encoded_value
        1000
        """
        return self._c.max_encoded_value

    @property
    def max_length(self) -> int:
        """The length of the longest canonical text.

        >>> zarn.compile(r"\\9{2,4}").max_length
        4
        """
        return self._c.max_length

    @property
    def unifies(self) -> bool:
        """Whether an accepted text may differ from its canonical form.

        >>> zarn.compile(r"\\C\\A").unifies
        True
        """
        return self._c.unifies

    def __repr__(self) -> str:
        return f"zarn.compile({self._pattern!r})"

    def __eq__(self, other: object) -> bool:
        if not isinstance(other, Pattern):
            return NotImplemented
        return self._pattern == other._pattern

    def __hash__(self) -> int:
        return hash(("zarn.Pattern", self._pattern))

    def __reduce__(self):
        return (Pattern, (self._pattern,))

    def accepts(self, text):
        """Whether the text is accepted: a bool, or for a column an array of them.

        A missing element (None, NaN, pd.NA) and text outside ASCII are not
        accepted. A Series gives a Series with its index and name.

        >>> zarn.compile(r"\\9{3}").accepts(["123", "12", None]).tolist()
        [True, False, False]
        """
        if isinstance(text, (str, bytes)):
            return self._c.accepts_one(text)
        if not _is_column(text):
            raise _not_a_text(text)
        values, series = _column_values(text)
        return _as_result(self._c.accepts_column(values), series)

    def encode(self, text):
        """The value of the text's canonical form, 1 to ``max_encoded_value``; 0 for a refused text.

        A column gives an array of uint64.

        >>> zarn.compile(r"\\9{3}").encode(["000", "999", "x"]).tolist()
        [1, 1000, 0]
        """
        if isinstance(text, (str, bytes)):
            return self._c.encode_one(text)
        if not _is_column(text):
            raise _not_a_text(text)
        values, series = _column_values(text)
        return _as_result(self._c.encode_column(values), series)

    def canonical_form(self, text):
        """The canonical spelling of an accepted text, None for a refused one.

        A column gives an object array of str and None.

        >>> zarn.compile(r"\\C\\A\\9").canonical_form(["a1", "!"]).tolist()
        ['A1', None]
        """
        if isinstance(text, (str, bytes)):
            return self._c.canonical_one(text)
        if not _is_column(text):
            raise _not_a_text(text)
        values, series = _column_values(text)
        return _as_result(self._c.canonical_column(values), series)

    def decode(self, value):
        """The canonical text with that value.

        One value outside 1 to ``max_encoded_value`` raises ValueError; in a
        column, such a value (and a missing one) gives None.

        >>> zarn.compile(r"\\9{3}").decode(1000)
        '999'
        >>> zarn.compile(r"\\9{3}").decode([1, 0, 2000]).tolist()
        ['000', None, None]
        """
        if _is_column(value):
            values, series = _column_values(value)
            return _as_result(self._c.decode_column(_value_array(values)), series)
        if isinstance(value, (bool, np.bool_)) or not hasattr(type(value), "__index__"):
            raise TypeError(f"a value is an int, or a column of them, not {type(value).__name__}")
        v = int(value.__index__())
        max_value = self._c.max_encoded_value
        if not 1 <= v <= max_value:
            raise ValueError(f"This zarn encodes the values 1 to {max_value}, not {v}.")
        return self._c.decode_one(v)

    def sample(self, n: int, seed: Optional[int] = None) -> List[str]:
        """``n`` canonical texts drawn uniformly at random, as test data.

        With a seed (0 to 2**64 - 1) these are the texts ``zarn sample
        --seed`` writes; without one, a fresh seed is drawn each call.

        >>> zarn.compile(r"\\9{3}").sample(3, seed=7)  # doctest: +SKIP
        ['416', '062', '930']
        """
        n = _whole(n, "n")
        if seed is None:
            seed = int.from_bytes(os.urandom(8), "little")
        seed = _whole(seed, "seed")
        if seed > 2**64 - 1:
            raise ValueError("seed is a whole number from 0 to 2**64 - 1")
        return self._c.sample(n, seed)

    def list(self, start: int = 1, count: int = 10) -> List[str]:
        """The canonical texts of the values ``start``, ``start + 1``, ...: ``count`` of them, fewer at the end.

        >>> zarn.compile(r"\\9").list(8, 5)
        ['7', '8', '9']
        """
        start = _whole(start, "start")
        count = _whole(count, "count")
        if start < 1:
            raise ValueError("start is a value from 1 on")
        if start > 2**64 - 1:
            return []
        return self._c.list(start, min(count, 2**64 - 1))

    def emit(self, language: str, name: str, value_type: str = "uint64", margin: str = "", newline: str = "\n",
             indent: str = "\t", layout: str = "switch") -> str:
        """Source code in ``language`` ("c", "cpp", "csharp", "javascript") that answers as this pattern does.

        Byte for byte the library's text. Every generated identifier starts
        with ``name``; values have the type ``value_type`` ("int8" to
        "uint64"); ``layout`` is "switch" or "tables". A refusal raises
        ValueError with the library's message.

        >>> print(zarn.compile(r"\\9").emit("c", "digit")[:2])  # doctest: +SKIP
        """
        for label, value in (("name", name), ("margin", margin), ("newline", newline), ("indent", indent)):
            if not isinstance(value, str):
                raise TypeError(f"{label} is a str, not {type(value).__name__}")
        ok, text = self._c.emit(_code(_LANGUAGES, language), _encoded(name), _code(_VALUE_TYPES, value_type),
                                _encoded(margin), _encoded(newline), _encoded(indent), _code(_LAYOUTS, layout))
        if not ok:
            raise ValueError(_text(text))
        return _text(text)


_LANGUAGES = {"csharp": 0, "javascript": 1, "c": 2, "cpp": 3}
_VALUE_TYPES = {n: i for i, n in enumerate(["int8", "uint8", "int16", "uint16", "int32", "uint32", "int64", "uint64"])}
_LAYOUTS = {"switch": 0, "tables": 1}


def _code(table, name) -> int:
    # A name outside the table reaches the library as a code it does not
    # know, so that the refusal is the library's own message.
    return table.get(name, 255) if isinstance(name, str) else 255


def _encoded(s: str) -> str:
    s.encode("utf-8", "strict")  # a lone surrogate cannot reach the library
    return s


def _whole(x: Any, label: str) -> int:
    if isinstance(x, (bool, np.bool_)) or not hasattr(type(x), "__index__"):
        raise TypeError(f"{label} is an int, not {type(x).__name__}")
    v = int(x.__index__())
    if v < 0:
        raise ValueError(f"{label} is a whole number, not {v}")
    return v


def _value_array(values):
    """A column of values as the native half takes it: uint64 (0 for no value) or objects."""
    if isinstance(values, np.ndarray) and values.ndim == 1:
        kind = values.dtype.kind
        if kind == "u":
            return values.astype(np.uint64, copy=False)
        if kind == "i":
            return np.where(values < 0, 0, values).astype(np.uint64)
        if kind == "b":
            raise TypeError("a column of values holds integers, not bool")
        if kind == "f":
            return values.astype(object)
    return values


def compile(pattern: str) -> Pattern:
    """Compiles a pattern; a refused one raises zarn.PatternError.

    >>> p = zarn.compile(r"\\A\\A\\9\\9")
    >>> p.accepts("AB12")
    True
    """
    if isinstance(pattern, Pattern):
        return pattern
    return Pattern(pattern)


def standard(id: str, variant: str = "default") -> Pattern:
    """The standard pattern with that id and variant (matched without regard to the case of A to Z).

    An id or variant the table does not hold raises KeyError naming what it holds.

    >>> zarn.standard("UK-Postcode").canonical_form("SW1A1AA")
    'SW1A 1AA'
    """
    for label, value in (("id", id), ("variant", variant)):
        if not isinstance(value, str):
            raise TypeError(f"{label} is a str, not {type(value).__name__}")
    compiled, message = _zarn.standard(id, variant)
    if compiled is None:
        raise KeyError(_text(message))
    return Pattern(_text(compiled.pattern))


def standard_patterns() -> List[dict]:
    """The table of standard patterns: dicts with ``id``, ``name``, ``variant``, ``pattern`` and ``notes``.

    >>> [row["id"] for row in zarn.standard_patterns()][:1]  # doctest: +SKIP
    ['uk-postcode']
    """
    keys = ("id", "name", "variant", "pattern", "notes")
    return [dict(zip(keys, map(_text, row))) for row in _zarn.standard_table()]


class Comparison(NamedTuple):
    """How two patterns relate, the left one against the right one.

    ``accepted_text``, ``encoding`` and ``canonical_forms`` are "equal",
    "subset_of", "superset_of" or "incomparable" (as ``zarn compare``
    prints them); ``first_divergent_value`` is the smallest value that the
    two decode differently, 0 for none.

    >>> zarn.compare(r"\\9", r"\\9{1,2}").accepted_text
    'subset_of'
    """

    accepted_text: str
    encoding: str
    canonical_forms: str
    first_divergent_value: int


def compare(a, b, budget: int = 200000) -> Comparison:
    """Compares two patterns (or pattern texts): accepted texts, encodings and canonical forms.

    An encoding undecided within ``budget`` pairs of states raises
    zarn.BudgetExceeded.

    >>> zarn.compare(r"\\9", r"\\9").encoding
    'equal'
    """
    left, right = compile(a), compile(b)
    budget = _whole(budget, "budget")
    accepted, encoding, canonical, divergent = _zarn.compare(left._c, right._c, min(budget, 2**31 - 1))
    if encoding is None:
        raise BudgetExceeded(budget)
    return Comparison(accepted, encoding, canonical, divergent)


class Outlier(NamedTuple):
    """A text inference left out, and how often the column holds it.

    It unpacks as ``(text, count)``.
    """

    text: str
    count: int


class Inference(NamedTuple):
    """The pattern of a column, inferred from its texts.

    ``pattern`` (a zarn.Pattern that accepts every text read that is not an
    outlier), ``texts`` (texts read, repeats counted; missing elements are
    not texts), ``distinct``, ``accepted`` (texts read, repeats counted,
    that the pattern accepts) and ``outliers`` (a list of zarn.Outlier,
    ``(text, count)``, most frequent first).
    """

    pattern: Pattern
    texts: int
    distinct: int
    accepted: int
    outliers: List[Outlier]


def infer(texts, max_outliers: float = 0.01, unify: bool = True) -> Inference:
    """Infers the pattern of a column from its texts.

    At most ``max_outliers`` (0 to 1) of the texts are left out as
    outliers; ``unify=False`` gives a pattern that accepts only the
    spellings seen. Raises ValueError when the column holds no text to
    infer from.

    >>> result = zarn.infer(["AB 12", "CD 34", "EF 56"] * 10)
    >>> result.pattern.accepts("AB 12"), result.texts
    (True, 30)
    """
    if isinstance(texts, (str, bytes)) or not _is_column(texts):
        raise TypeError(f"texts is a column of str or bytes, not {type(texts).__name__}")
    if isinstance(max_outliers, bool) or not isinstance(max_outliers, (int, float, np.floating, np.integer)):
        raise TypeError(f"max_outliers is a number, not {type(max_outliers).__name__}")
    values, _ = _column_values(texts)
    result = _zarn.infer(values, float(max_outliers), bool(unify))
    if result is None:
        raise ValueError("The column holds no text to infer a pattern from.")
    pattern, n_texts, distinct, accepted, outliers = result
    return Inference(compile(_text(pattern)), n_texts, distinct, accepted,
                     [Outlier(_text(t), c) for t, c in outliers])

