#!/usr/bin/env python3
"""Prints the constant tables of deterministic_math.cpp (run with mpmath installed).

Every value is a mathematical constant rounded to double, or split into a
double-double pair (hi + lo) or into parts with trailing zero bits so that
products with small integers stay exact.
"""
import mpmath as mp

mp.mp.prec = 1400


def hexd(v):
    return float(v).hex()


def dd(v):
    hi = mp.mpf(float(v))
    lo = float(v - hi)
    return float(hi), lo


def split_bits(v, bits):
    """v rounded to a double with at most `bits` significant bits."""
    e = mp.floor(mp.log(abs(v), 2))
    scale = mp.mpf(2) ** (bits - 1 - e)
    return mp.nint(v * scale) / scale


def main():
    ln2 = mp.log(2)
    print("// ln 2 in two parts, the first with 42 significant bits")
    hi = split_bits(ln2, 42)
    print("kLn2Hi =", hexd(hi), "; kLn2Lo =", hexd(ln2 - hi))
    step = ln2 / 32
    hi = split_bits(step, 37)
    print("kLn2Over32Hi =", hexd(hi), "; kLn2Over32Lo =", hexd(step - hi))
    print("k32OverLn2 =", hexd(32 / ln2))
    print("kInvLn10 =", "%s, %s" % tuple(x.hex() for x in dd(1 / mp.log(10))))
    half_pi = mp.pi / 2
    parts = []
    rest = half_pi
    for _ in range(3):
        p = split_bits(rest, 33)
        parts.append(p)
        rest -= p
    parts.append(mp.mpf(float(rest)))
    print("kHalfPiParts =", ", ".join(hexd(p) for p in parts))
    print("kHalfPi dd =", "%s, %s" % tuple(x.hex() for x in dd(half_pi)))
    print("kTwoOverPi =", hexd(2 / mp.pi))
    print("// 2^(j/32), j = 0..31")
    for j in range(32):
        h, l = dd(mp.mpf(2) ** (mp.mpf(j) / 32))
        print("    {%s, %s}," % (h.hex(), l.hex()))
    print("// ln(j/32), j = 23..45")
    for j in range(23, 46):
        h, l = dd(mp.log(mp.mpf(j) / 32))
        print("    {%s, %s}, // j = %d" % (h.hex(), l.hex(), j))
    print("// fraction bits of 2/pi in 32-bit words")
    words = mp.floor((2 / mp.pi) * mp.mpf(2) ** (32 * 36))
    w = int(words)
    out = []
    for k in range(36):
        out.append((w >> (32 * (35 - k))) & 0xFFFFFFFF)
    for i in range(0, 36, 6):
        print("    " + ", ".join("0x%08X" % x for x in out[i:i + 6]) + ",")


if __name__ == "__main__":
    main()
