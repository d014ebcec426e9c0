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


# Arguments whose correctly rounded results the tests check: ordinary values,
# the edges of each reduction and the hard cases (near multiples of pi/2,
# near overflow and underflow, near 1 for the logarithms).
TEST_ARGUMENTS = {
    "Sin": ["0.5", "-1.25", "3.0", "355.0", "1e6", "-1048577.5", "1e22", "1e300",
            "0x1.921fb54442d18p+0", "0x1.921fb54442d18p+1", "6381956970095103.0 * 2**797"],
    "Cos": ["0.5", "-2.0", "10.0", "1e5", "0x1.921fb54442d18p+0", "1e22", "-1e200", "1e-5"],
    "Sinh": ["1e-5", "0.3", "-0.49", "0.5", "0.75", "-3.5", "21.9", "22.5", "300.0", "-710.0"],
    "Exp": ["1e-10", "-0.3", "1.0", "0.0108", "88.7", "-100.5", "709.7", "-708.4", "-744.0", "-745.0"],
    "Ln": ["0.5", "2.0", "10.0", "1.0000000001", "0.9999999999", "1e-300", "5e-324", "1.7e308", "0.7", "1.45"],
    "Log10": ["2.0", "0.001", "7.5", "1e-310", "1e300", "1.0000001", "0.99", "123456789.0"],
}
POW_ARGUMENTS = [("10.0", "0.1433334"), ("10.0", "-0.15"), ("2.5", "-300.25"), ("0.999999", "1e7"),
                 ("-3.0", "5.0"), ("7.0", "1.0/3"), ("1e-5", "61.5"), ("1.5", "1700.0")]


def value(text):
    return float.fromhex(text) if text.startswith(("0x", "-0x")) else float(eval(text))


def reference(name, x):
    f = {"Sin": mp.sin, "Cos": mp.cos, "Sinh": mp.sinh, "Exp": mp.exp, "Ln": mp.log,
         "Log10": mp.log10}[name]
    return float(f(mp.mpf(x)))


def test_references():
    for name, args in TEST_ARGUMENTS.items():
        for a in args:
            x = value(a)
            print('    {"Det%s", Det%s, %s, %s},' % (name, name, x.hex(), reference(name, x).hex()))
    for b, e in POW_ARGUMENTS:
        x, y = value(b), value(e)
        print("    {%s, %s, %s}," % (x.hex(), y.hex(), float(mp.power(mp.mpf(x), mp.mpf(y))).hex()))


if __name__ == "__main__":
    import sys
    if "--test-references" in sys.argv:
        test_references()
    else:
        main()
