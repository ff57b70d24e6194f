"""Shared fixtures: the native library's answers, from its oracle programs.

The oracle (tests/web/web_oracle.cpp, target zarn_web_oracle) prints the
library's answers for generated patterns, for patterns it is asked about and
for the inference of a column; the zarn tool answers for samples, lists and
the tables layout of generated code. scripts/test-python builds them (in
build/plain/ when it exists, else in build/python/native/) and names them in
ZARN_ORACLE and ZARN_CLI; without them (and without ZARN_REQUIRE_ORACLE=1)
the tests against the native library are skipped.
"""

import json
import os
import pathlib
import subprocess

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
NATIVE = ROOT / "build" / "python" / "native"


def _program(variable, default):
    path = pathlib.Path(os.environ.get(variable, default))
    if path.is_file() and os.access(path, os.X_OK):
        return path
    message = f"{path} is missing: build it with bash scripts/test-python (or name it in {variable})"
    if os.environ.get("ZARN_REQUIRE_ORACLE") == "1":
        pytest.fail(message)
    pytest.skip(message)


def unhex(text):
    return bytes.fromhex(text)


class Oracle:
    def __init__(self, path):
        self.path = path

    def generated(self, seed, count):
        out = subprocess.run([str(self.path), "generated", str(seed), str(count)], check=True,
                             capture_output=True, text=True).stdout
        return [json.loads(line) for line in out.splitlines()]

    def answer(self, requests):
        lines = "".join(" ".join(r) + "\n" for r in requests)
        out = subprocess.run([str(self.path), "answer"], input=lines, check=True, capture_output=True,
                             text=True).stdout
        return [json.loads(line) for line in out.splitlines()]


class InferOracle:
    """The library's inference of a column of byte strings, through the
    oracle's infer request: the pattern in hexadecimal (None when there is
    nothing to infer from), the counts and the outliers as (hex, count)."""

    def __init__(self, oracle):
        self.oracle = oracle

    def infer(self, texts, max_outliers=0.01, unify=True):
        request = ["infer", repr(float(max_outliers)), "1" if unify else "0"] + [t.hex() or "-" for t in texts]
        (answer,) = self.oracle.answer([request])
        if not answer["inferred"]:
            return {"pattern": None}
        return {"pattern": answer["pattern"], "texts": answer["texts"], "distinct": answer["distinct"],
                "accepted": answer["accepted"], "outliers": [(o["text"], o["count"]) for o in answer["outliers"]]}


class Tool:
    def __init__(self, path):
        self.path = path

    def run(self, *args):
        return subprocess.run([str(self.path), *args], check=True, capture_output=True).stdout


@pytest.fixture(scope="session")
def oracle():
    return Oracle(_program("ZARN_ORACLE", NATIVE / "tests" / "zarn_web_oracle"))


@pytest.fixture(scope="session")
def tool():
    return Tool(_program("ZARN_CLI", NATIVE / "cli" / "zarn"))


@pytest.fixture(scope="session")
def infer_oracle(oracle):
    return InferOracle(oracle)
