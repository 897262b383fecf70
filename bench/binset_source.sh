# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the converter benchmarks: write_binset_source BASE MB writes a
# pure binary set of 4 channels of random 16-bit samples at 10 MHz, MB MiB
# of samples, as BASE.bin with its BASE_binheader.txt beside it.
write_binset_source() {
  local base=$1 channels=4
  local samples=$(($2 * 1024 * 1024 / (2 * channels)))
  head -c $((samples * 2 * channels)) /dev/urandom > "$base.bin"
  {
    printf 'FileType = 16\nHeaderFileVersion = 2\nNumAChannels = %d\nNumDChannels = 0\n' $channels
    printf 'FileFlags = 0\nDataEncoding = 0\nChannelSorting = 0\nTSSize = 8\n'
    # Plain layout (0x10000) of $channels channels of 16-bit samples (0x14).
    printf 'RawDataFormat = %d\n\n' $((0x10000000 | 0x10000 | channels << 8 | 0x14))
    for ((c = 0; c < channels; c++)); do
      printf '[Ch%d]\nName = Ch %d\nXUnit = s\nYUnit = V\nDescription = \n' $c $c
      printf 'MaxRange = 1.000000\nMinRange = -1.000000\nOrigMaxRange = 1000\nOrigMinRange = -1000\n'
      printf 'UserOffset = 0\nID = 0\n\n'
    done
    printf 'LenH = %d\nLenL = %d\nPostH = %d\nPostL = %d\n' \
      $((samples >> 32)) $((samples & 0xFFFFFFFF)) $((samples >> 32)) $((samples & 0xFFFFFFFF))
    printf 'SegmentH = 0\nSegmentL = 0\nResolution = 16\nSamplerate = 10000000\n'
    printf 'TrigPosH = 0\nTrigPosL = 0\nTrigDelayH = 0\nTrigDelayL = 0\nOffsetH = 0\nOffsetL = 0\n'
    printf 'Flags = 0\nABADivider = 0\nSlowABALenH = 0\nSlowABALenL = 0\nMaxADCValue = 32767\n'
    printf 'TSRefClock = 0\nOversamplingFactor = 0\nTSSamplerate = 0\nPretrigger = 0\n'
    printf 'GateLengthAlignment = 0\n'
  } > "${base}_binheader.txt"
}
