#!/usr/bin/env python3
"""Differential corpus of the script runtime against Free Pascal (fpc -Mdelphi).

Writes seeded random integer-expression snippets (rand_*.pas) into tests/data/script/run/fpc/,
then compiles every *.pas there with fpc inside a small wrapper program and stores what it
prints as the matching .out golden. CI only compares against the committed goldens; run this
by hand when fpc is installed:   tools/script/fpc_goldens.py
"""
import os
import random
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DIR = os.path.join(ROOT, "tests", "data", "script", "run", "fpc")
WRAP_HEAD = ("program T; {$mode delphi}{$H+}\nuses SysUtils, Math;\n"
             "procedure Print(const s: string); begin WriteLn(s) end;\n")
INT_MIN, INT_MAX = -2**31, 2**31 - 1


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a < 0) == (b < 0) else -q


class Gen:
    """Random expressions over a, b, c whose every intermediate fits 32 bits (fpc evaluates
    integers in 64 bits, our dialect in 32: both agree only there)."""

    def __init__(self, rnd, env):
        self.rnd, self.env = rnd, env

    def expr(self, depth):
        r = self.rnd
        if depth == 0 or r.random() < 0.25:
            if r.random() < 0.5:
                v = r.choice(list(self.env))
                return v, self.env[v]
            k = r.randint(-1000, 1000) if r.random() < 0.8 else r.randint(0, 100000)
            return (str(k) if k >= 0 else "(%d)" % k), k
        op = r.choice(["+", "-", "*", "div", "mod", "and", "or", "xor", "shl", "shr", "neg", "not", "abs"])
        if op in ("neg", "not", "abs"):
            e = self.expr(depth - 1)
            if e is None:
                return None
            t, v = e
            if v == INT_MIN:
                return None
            if op == "neg":
                return "(-%s)" % t, -v
            if op == "not":
                return "(not %s)" % t, ~v
            return "Abs(%s)" % t, abs(v)
        le, re = self.expr(depth - 1), self.expr(depth - 1)
        if le is None or re is None:
            return None
        (lt, lv), (rt, rv) = le, re
        if op in ("div", "mod"):
            if rv == 0:
                return None
            v = trunc_div(lv, rv) if op == "div" else lv - rv * trunc_div(lv, rv)
        elif op in ("shl", "shr"):
            if lv < 0 or not (0 <= rv < 31):
                return None
            v = lv << rv if op == "shl" else lv >> rv
        else:
            v = {"+": lv + rv, "-": lv - rv, "*": lv * rv, "and": lv & rv, "or": lv | rv,
                 "xor": lv ^ rv}[op]
        if not (INT_MIN <= v <= INT_MAX):
            return None
        return "(%s %s %s)" % (lt, op, rt), v



def make_random(seed, count):
    rnd = random.Random(seed)
    env = {"a": rnd.randint(-50000, 50000), "b": rnd.randint(-300, 300), "c": rnd.randint(1, 70000)}
    g = Gen(rnd, env)
    lines = ["// Seeded random integer expressions (seed %d), compared with fpc." % seed,
             "procedure Main;", "var a, b, c: integer;", "begin",
             "  a := %d; b := %d; c := %d;" % (env["a"], env["b"], env["c"])]
    n = 0
    while n < count:
        e = g.expr(4)
        if e is None:
            continue
        text, v = e
        if len(text) > 300:
            continue
        lines.append("  Print(IntToStr(%s));" % text)
        n += 1
    lines.append("end;")
    return "\n".join(lines) + "\n"


def run_fpc(path):
    with open(path, encoding="utf-8") as f:
        snippet = f.read()
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "t.pas")
        with open(src, "w", encoding="utf-8") as f:
            f.write(WRAP_HEAD + snippet + "\nbegin Main end.\n")
        subprocess.run(["fpc", "-Mdelphi", "-O-", "-v0", src], cwd=tmp, check=True,
                       stdout=subprocess.DEVNULL)
        out = subprocess.run([os.path.join(tmp, "t")], check=True, capture_output=True).stdout
    return out.decode("latin-1")


def main():
    os.makedirs(DIR, exist_ok=True)
    for seed in range(1, 11):
        with open(os.path.join(DIR, "rand_%d.pas" % seed), "w") as f:
            f.write(make_random(seed, 300))
    for name in sorted(os.listdir(DIR)):
        if name.endswith(".pas"):
            out = run_fpc(os.path.join(DIR, name))
            with open(os.path.join(DIR, name[:-4] + ".out"), "w", encoding="latin-1") as f:
                f.write(out)
            print("wrote", name[:-4] + ".out")


if __name__ == "__main__":
    sys.exit(main())
