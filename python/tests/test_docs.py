"""The examples in the package's docstrings hold."""

import doctest

import numpy as np
import pandas as pd
import pytest

import zarn
import zarn.pandas


@pytest.mark.parametrize("module", [zarn, zarn.pandas], ids=["zarn", "zarn.pandas"])
def test_docstring_examples(module):
    result = doctest.testmod(module, extraglobs={"zarn": zarn, "pd": pd, "np": np}, report=False)
    assert result.failed == 0 and result.attempted > 0


def test_every_public_function_has_an_example():
    public = [getattr(zarn, name) for name in zarn.__all__]
    methods = [getattr(zarn.Pattern, name) for name in ("accepts", "encode", "canonical_form", "decode", "sample",
                                                        "list", "emit")]
    accessors = [getattr(zarn.pandas.ZarnSeriesAccessor, name) for name in ("accepts", "encode", "canonical_form",
                                                                           "decode")]
    for f in public + methods + accessors:
        assert f.__doc__ and ">>>" in f.__doc__ or f in (zarn.Outlier, zarn.Inference), f
