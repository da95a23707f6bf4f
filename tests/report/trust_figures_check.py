#!/usr/bin/env python3
"""The trust figures of report.json worked out again from its own match lines, apart from the C++ code.

Usage: trust_figures_check.py KORVEL_HOST CORPUS OUT_DIR. Runs `korvel-host report CORPUS`, then
counts decided matches, top-rated top scorers and Spearman's rank correlation (average ranks for
ties) from matches[] and compares them with calibration. A rating's value is the mean of its two
parts, as the model defines it.
"""
import json
import math
import subprocess
import sys


def ranks(values):
    order = sorted(range(len(values)), key=lambda i: values[i])
    result = [0.0] * len(values)
    start = 0
    while start < len(order):
        end = start
        while end + 1 < len(order) and values[order[end + 1]] == values[order[start]]:
            end += 1
        for k in range(start, end + 1):
            result[order[k]] = (start + end) / 2 + 1
        start = end + 1
    return result


def spearman(x, y):
    rx, ry = ranks(x), ranks(y)
    n = len(rx)
    mx, my = sum(rx) / n, sum(ry) / n
    cov = sum((a - mx) * (b - my) for a, b in zip(rx, ry))
    vx = sum((a - mx) ** 2 for a in rx)
    vy = sum((b - my) ** 2 for b in ry)
    return cov / math.sqrt(vx * vy)


def main():
    host, corpus, out = sys.argv[1:4]
    subprocess.run([host, "report", corpus, "--out", out], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    report = json.load(open(out + "/report.json", encoding="utf-8"))
    value = lambda p: (p["offenseRating"] + p["defenseRating"]) / 2
    decided = higher = scored = top = 0
    ratings, scores = [], []
    for match in report["matches"]:
        blue, orange = match["score"]
        rated = [p for p in match["players"] if p["rated"]]
        teams = {t: [value(p) for p in rated if p["team"] == t] for t in (0, 1)}
        if blue != orange and teams[0] and teams[1]:
            decided += 1
            win = 0 if blue > orange else 1
            higher += sum(teams[win]) / len(teams[win]) > sum(teams[1 - win]) / len(teams[1 - win])
        if len(rated) >= 2 and all(p["score"] is not None for p in rated):
            scored += 1
            best, most = max(map(value, rated)), max(p["score"] for p in rated)
            top += any(value(p) == best and p["score"] == most for p in rated)
            ratings += [value(p) for p in rated]
            scores += [p["score"] for p in rated]
    got = report["calibration"]
    expected = {"decided": decided, "winnerHigher": higher, "withScores": scored, "topRatedIsTopScorer": top,
                "rankedPlayers": len(ratings)}
    failures = [f"{k}: report {got[k]}, worked out {v}" for k, v in expected.items() if got[k] != v]
    if abs(got["spearman"] - spearman(ratings, scores)) > 1e-9:
        failures.append(f"spearman: report {got['spearman']}, worked out {spearman(ratings, scores)}")
    print("\n".join(failures) or f"agree: {expected}, spearman {got['spearman']:.4f}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
