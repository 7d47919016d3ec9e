#!/usr/bin/env python3
"""The weight of the hand-made part in ChartPackedForm.APartIsChargedWhatItsStatementsTake, from the counts
its records state and what each thing takes in memory on a 64-bit glibc with Qt 6:
  a point: a double (8 bytes), in room taken once for the whole series; a series of one value throughout
  ('F'): that value alone, in the series' entry the group has anyway;
  a value label: its value as read (8), then its own value (8) and end (4) in the axis's store, and 2 bytes
  a character;
  a point label: a QString (24) in the group's list, and for a text of n > 0 units a heap block of
  16 (header) + 2 (n + 1) bytes, which malloc rounds to 16 past its own 8, 32 at least: charged 40 + 2 n,
  which is never less (checked below)."""


def malloc_block(request):
    return max(32, (request + 8 + 15) // 16 * 16)


def text_block(n):
    return malloc_block(16 + 2 * (n + 1))


for n in range(1, 5000):
    assert 40 + 2 * n >= text_block(n) >= 2 * n + 26, n

series = 8 * 3_000_000 + 8 * 2 + 0  # 'Y' of 3 M points, 'X' of 2, 'F' of 1000
value_labels = 20 * 3 + 2 * (1 + 2 + 0)  # 'L' "a", "bc", ""
numbered = 0  # 'V' 1000 numbered labels: only counted
point_labels = 24 * 1_000_000 + (40 + 2 * 1) + (40 + 2 * 255)  # 'P' of a million: "x", 255 units, the rest empty
print(series + value_labels + numbered + point_labels)
