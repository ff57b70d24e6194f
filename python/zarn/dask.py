"""The Dask accessor ``zarn`` on Dask Series, registered by ``import zarn.dask``.

The same methods as the pandas accessor (zarn.pandas), run on each partition
through ``map_partitions`` with the result's ``meta`` given, so Dask never
guesses; the pattern travels to the workers by pickle, as its text, and is
compiled there once per process.

    >>> import dask.dataframe as dd, zarn, zarn.dask
    >>> ddf = dd.from_pandas(df, npartitions=4)
    >>> ddf.postcode.zarn.canonical_form(zarn.standard("uk-postcode")).compute()  # doctest: +SKIP
"""

import dask.dataframe as _dd
import numpy as _np
import pandas as _pd

from . import compile as _compile
from . import pandas as _zarn_pandas  # noqa: F401  (the workers' partitions get the pandas accessor too)

__all__ = ["ZarnDaskSeriesAccessor"]

_RESULT_DTYPES = {
    "accepts": _np.dtype(bool),
    "encode": _np.dtype(_np.uint64),
    "canonical_form": _np.dtype(object),
    "decode": _np.dtype(object),
}


def _run(partition, pattern, operation):
    return getattr(pattern, operation)(partition)


@_dd.extensions.register_series_accessor("zarn")
class ZarnDaskSeriesAccessor:
    """zarn's operations over a Dask Series: ``ddf.x.zarn.accepts(pattern)`` and the like."""

    def __init__(self, series: _dd.Series):
        self._s = series

    def _map(self, pattern, operation):
        p = _compile(pattern)
        meta = _pd.Series([], dtype=_RESULT_DTYPES[operation], name=self._s.name)
        return self._s.map_partitions(_run, p, operation, meta=meta)

    def accepts(self, pattern):
        """Whether each text is accepted, as a lazy bool Series.

        >>> ddf.x.zarn.accepts(r"\\9{3}").compute()  # doctest: +SKIP
        """
        return self._map(pattern, "accepts")

    def encode(self, pattern):
        """Each text's value (0 for a refused one), as a lazy uint64 Series.

        >>> ddf.x.zarn.encode(r"\\9{3}").compute()  # doctest: +SKIP
        """
        return self._map(pattern, "encode")

    def canonical_form(self, pattern):
        """Each text's canonical form (None for a refused one), as a lazy object Series.

        >>> ddf.x.zarn.canonical_form(zarn.standard("uk-postcode")).compute()  # doctest: +SKIP
        """
        return self._map(pattern, "canonical_form")

    def decode(self, pattern):
        """The canonical text of each value (None outside 1 to the maximum), as a lazy object Series.

        >>> ddf.value.zarn.decode(r"\\9{3}").compute()  # doctest: +SKIP
        """
        return self._map(pattern, "decode")
