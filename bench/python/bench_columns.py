"""zarn's column operations against pandas and Dask, in one process, in
interleaved rounds.

    build/python/venv/bin/python bench/python/bench_columns.py [--rounds 5] [--rows 1000000]

The data: ROWS distinct postcode-like texts, two thirds valid (half of those
in lower case without the space), a third not (a digit too many), in a
pandas Series. Each contender's answers are checked equal to zarn's before
anything is timed. Every round times every contender once, in turn, and the
table shows each one's median and its ratio to zarn's median:

  accepts         s.zarn.accepts(p)         vs s.str.fullmatch(regex)
  canonical_form  s.zarn.canonical_form(p)  vs the fastest of two pandas
                                               normalisers (str methods, an re loop)
  Dask            ddf.x.zarn.canonical_form on a LocalCluster of 2 worker
                  processes, 4 partitions of ROWS rows each, vs the same
                  normaliser through Dask's .str, and vs the re loop in
                  map_partitions; partitions are made and
                  kept on the workers, and results are kept there (persist),
                  so the transfer to the client is measured by neither.
"""

import argparse
import re
import statistics
import sys
import time

import numpy as np
import pandas as pd

import zarn
import zarn.pandas  # noqa: F401

PATTERN = r"\C( \A\A?\9\X? \s!! \9\A\A )"
REGEX = r"[A-Za-z]{1,2}[0-9][A-Za-z0-9]? ?[0-9][A-Za-z]{2}"
GROUPS = re.compile(r"([A-Z]{1,2}[0-9][A-Z0-9]?) ?([0-9][A-Z]{2})")
BARE = r"[A-Z]{1,2}[0-9][A-Z0-9]?[0-9][A-Z]{2}"


def make_texts(rows, part=0):
    """ROWS distinct texts: canonical, messy (lower case, no space), invalid."""
    p = zarn.compile(PATTERN)
    step = p.max_encoded_value // (rows * 4 + 1)
    values = (np.arange(rows, dtype=np.uint64) * 4 + part + 1) * np.uint64(step)
    canonical = pd.Series(p.decode(values))
    kind = np.arange(rows) % 3
    messy = canonical.str.lower().str.replace(" ", "", regex=False)
    invalid = canonical + "9"
    return pd.Series(np.where(kind == 0, canonical, np.where(kind == 1, messy, invalid)), dtype=object, name="x")


def normalise_str(s):
    """pandas' str methods: upper case, drop the space, check the shape, put the space back."""
    t = s.str.upper().str.replace(" ", "", regex=False)
    valid = t.str.fullmatch(BARE)
    return (t.str[:-3] + " " + t.str[-3:]).where(valid, None)


def normalise_loop(s):
    """An re loop over the texts."""
    out = []
    for text in s.to_numpy():
        m = GROUPS.fullmatch(text.upper())
        out.append(m.group(1) + " " + m.group(2) if m else None)
    return pd.Series(out, index=s.index, name=s.name, dtype=object)


def timed(f):
    began = time.perf_counter()
    f()
    return time.perf_counter() - began


def race(contenders, rounds):
    times = {name: [] for name in contenders}
    for _ in range(rounds):
        for name, f in contenders.items():
            times[name].append(timed(f))
    return {name: statistics.median(t) for name, t in times.items()}


def row(task, name, seconds, base, rows):
    ratio = seconds / base
    print(f"| {task:<19} | {name:<42} | {seconds * 1000:9.1f} | {rows / seconds / 1e6:8.2f} | {ratio:6.1f}x |")


def header():
    print("| task                | contender                                  | median ms | M rows/s |  ratio |")
    print("|---------------------|--------------------------------------------|-----------|----------|--------|")


def bench_pandas(rows, rounds):
    s = make_texts(rows)
    assert s.nunique() == rows
    p = zarn.compile(PATTERN)
    accepted = s.zarn.accepts(p)
    assert abs(accepted.mean() - 2 / 3) < 0.01
    assert (s.str.fullmatch(REGEX) == accepted).all()
    canonical = s.zarn.canonical_form(p)
    assert normalise_str(s).equals(canonical) and normalise_loop(s).equals(canonical)

    # The same texts in another order, with their strings scattered in
    # memory, as after a sort, a sample or a join.
    scattered = pd.Series(s.sample(frac=1, random_state=1).to_numpy(), name="x")
    header()
    for label, column in (("", s), (" scattered", scattered)):
        accepts = race({"zarn": lambda: column.zarn.accepts(p), "regex": lambda: column.str.fullmatch(REGEX)},
                       rounds)
        forms = race({"zarn": lambda: column.zarn.canonical_form(p), "str": lambda: normalise_str(column),
                      "loop": lambda: normalise_loop(column)}, rounds)
        row("accepts" + label, "s.zarn.accepts(p)", accepts["zarn"], accepts["zarn"], rows)
        row("accepts" + label, "s.str.fullmatch(regex)", accepts["regex"], accepts["zarn"], rows)
        row("canonical" + label, "s.zarn.canonical_form(p)", forms["zarn"], forms["zarn"], rows)
        row("canonical" + label, "str.upper/replace/fullmatch/slices", forms["str"], forms["zarn"], rows)
        row("canonical" + label, "re loop", forms["loop"], forms["zarn"], rows)


def bench_dask(rows, rounds):
    import dask.dataframe as dd
    import distributed

    import zarn.dask  # noqa: F401

    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                  silence_logs=40) as cluster, distributed.Client(cluster) as client:
        meta = pd.Series([], dtype=object, name="x")
        ddf = dd.from_map(lambda part: make_texts(rows, part).to_frame(), range(4),
                          meta=meta.to_frame()).persist()
        distributed.wait(ddf)
        p = zarn.compile(PATTERN)
        def zarn_route():
            return ddf.x.zarn.canonical_form(p)

        def str_route():
            t = ddf.x.str.upper().str.replace(" ", "", regex=False)
            valid = t.str.fullmatch(BARE)
            return (t.str[:-3] + " " + t.str[-3:]).where(valid, None)

        def loop_route():
            return ddf.x.map_partitions(normalise_loop, meta=meta)

        got = zarn_route().compute()
        assert got.equals(str_route().compute()) and got.equals(loop_route().compute()) and len(got) == 4 * rows

        def run(route):
            result = route().persist()
            distributed.wait(result)
            del result

        times = race({"zarn": lambda: run(zarn_route), "str": lambda: run(str_route),
                      "loop": lambda: run(loop_route)}, rounds)
        print()
        header()
        row("Dask 4 x rows", "ddf.x.zarn.canonical_form(p)", times["zarn"], times["zarn"], 4 * rows)
        row("Dask 4 x rows", "the same normaliser through Dask's .str", times["str"], times["zarn"], 4 * rows)
        row("Dask 4 x rows", "the re loop in map_partitions", times["loop"], times["zarn"], 4 * rows)
        client.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--rows", type=int, default=1_000_000)
    args = parser.parse_args()
    print(f"{args.rows} distinct texts, {args.rounds} interleaved rounds, Python {sys.version.split()[0]}, "
          f"pandas {pd.__version__}, NumPy {np.__version__}")
    print()
    bench_pandas(args.rows, args.rounds)
    bench_dask(args.rows, args.rounds)


if __name__ == "__main__":
    main()
