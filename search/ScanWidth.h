// The widest vector scan the processor can run: AVX2 where it has it, SSE2 on every
// other x86 processor this program runs on. Checked once. Tests lower the limit to
// cover each narrower scan on any machine.
#pragma once

enum class ScanWidth
{
    Bytes,
    Sse2,
    Avx2
};

ScanWidth CurrentScanWidth();
// Never raises the width above what the processor has.
void LimitScanWidth(ScanWidth widest);
