"""The pandas accessor ``zarn`` on Series, registered by ``import zarn.pandas``.

Each method takes a zarn.Pattern or a pattern text (a string is always
pattern text, never a standard id) and gives a Series with the Series'
index and name:

    >>> import pandas as pd, zarn, zarn.pandas
    >>> uk = zarn.standard("uk-postcode")
    >>> pd.Series(["SW1A1AA", "n/a"]).zarn.canonical_form(uk).tolist()
    ['SW1A 1AA', None]
"""

import pandas as _pd

from . import compile as _compile

__all__ = ["ZarnSeriesAccessor"]


@_pd.api.extensions.register_series_accessor("zarn")
class ZarnSeriesAccessor:
    """zarn's operations over a Series: ``s.zarn.accepts(pattern)`` and the like."""

    def __init__(self, series: _pd.Series):
        self._s = series

    def accepts(self, pattern):
        """Whether each text is accepted, as a bool Series.

        >>> pd.Series(["123", None]).zarn.accepts(r"\\9{3}").tolist()
        [True, False]
        """
        return _compile(pattern).accepts(self._s)

    def encode(self, pattern):
        """Each text's value (0 for a refused one), as a uint64 Series.

        >>> pd.Series(["000", "x"]).zarn.encode(r"\\9{3}").tolist()
        [1, 0]
        """
        return _compile(pattern).encode(self._s)

    def canonical_form(self, pattern):
        """Each text's canonical form (None for a refused one), as an object Series.

        >>> pd.Series(["a1"]).zarn.canonical_form(r"\\C\\A\\9").tolist()
        ['A1']
        """
        return _compile(pattern).canonical_form(self._s)

    def decode(self, pattern):
        """The canonical text of each value of an integer Series (None outside 1 to the maximum).

        >>> pd.Series([1, 0]).zarn.decode(r"\\9{3}").tolist()
        ['000', None]
        """
        return _compile(pattern).decode(self._s)
