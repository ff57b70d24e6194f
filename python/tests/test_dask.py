"""The Dask accessor on a real distributed.LocalCluster with worker
processes: the same results as pandas, patterns sent to the workers by
pickle and the package's exceptions sent back by pickle."""

import numpy as np
import pandas as pd
import pytest

import zarn
import zarn.pandas  # noqa: F401

dd = pytest.importorskip("dask.dataframe")
distributed = pytest.importorskip("distributed")
import zarn.dask  # noqa: E402,F401

UK = zarn.compile(r"\C\A\A?\9\X? \s!! \9\A\A | GIR \s!! 0AA")


@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                  silence_logs=40) as cluster, distributed.Client(cluster) as c:
        yield c


@pytest.fixture(scope="module")
def frame():
    texts = UK.sample(3000, seed=11)
    texts = [t.replace(" ", "").lower() if i % 3 == 0 else t for i, t in enumerate(texts)]
    texts[::97] = ["n/a"] * len(texts[::97])
    texts[5::101] = [None] * len(texts[5::101])
    df = pd.DataFrame({"postcode": texts, "value": np.arange(len(texts), dtype=np.int64) * 500_000})
    df.index = df.index * 2 + 1
    return df


def test_the_cluster_runs_worker_processes(client):
    pids = set(client.run(lambda: __import__("os").getpid()).values())
    assert len(pids) == 2 and __import__("os").getpid() not in pids


@pytest.mark.parametrize("operation, column", [("accepts", "postcode"), ("encode", "postcode"),
                                               ("canonical_form", "postcode"), ("decode", "value")])
@pytest.mark.parametrize("pattern", [UK, UK.pattern], ids=["pattern", "text"])
def test_results_equal_the_pandas_results(client, frame, operation, column, pattern):
    ddf = dd.from_pandas(frame, npartitions=4)
    lazy = getattr(ddf[column].zarn, operation)(pattern)
    expected = getattr(frame[column].zarn, operation)(pattern)
    assert lazy.dtype == expected.dtype  # the meta given, not guessed
    got = lazy.compute()
    pd.testing.assert_series_equal(got, expected)


def test_patterns_travel_to_the_workers_and_errors_come_back(client):
    assert client.submit(lambda p: p.canonical_form("sw1a1aa"), UK).result() == "SW1A 1AA"
    with pytest.raises(zarn.PatternError) as caught:
        client.submit(zarn.compile, r"\9{2").result()
    assert (caught.value.code, caught.value.offset, caught.value.pattern) == ("ZARN1004", 2, r"\9{2")
    with pytest.raises(zarn.BudgetExceeded):
        client.submit(zarn.compare, r"\A\9{3}", r"\A\9{2,3}", budget=1).result()
