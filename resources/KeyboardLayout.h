#pragma once

namespace stochord::res {

// Where the 49 keys (NoteIndex 0..48, key 0 a C) sit in the track dialogs, in dialog units.
// White keys form the lower row, black keys the upper row, each black key half a white key
// to the right of the white key below and to its left.
inline constexpr int kKeyCount = 49;
inline constexpr int kFirstKeyId = 840;
inline constexpr int kKeyFieldWidth = 8;
inline constexpr int kKeyFieldHeight = 7;
inline constexpr int kKeyBoxSize = 7;
inline constexpr int kWhiteKeyY = 34;
inline constexpr int kBlackKeyY = 2;

constexpr bool isBlackKey(int key)
{
    const int n = key % 12;
    return n == 1 || n == 3 || n == 6 || n == 8 || n == 10;
}

// For a white key its place in the row of white keys; for a black key that of the white key
// below and to its left.
constexpr int whiteKeyIndex(int key)
{
    constexpr int whitesBefore[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
    return (key / 12) * 7 + whitesBefore[key % 12];
}

constexpr int keyFieldX(int key)
{
    return 4 + 10 * whiteKeyIndex(key) + (isBlackKey(key) ? 5 : 0);
}

constexpr int keyFieldY(int key)
{
    return isBlackKey(key) ? kBlackKeyY : kWhiteKeyY;
}

// The check boxes stand one unit right of the fields, except the two black keys near the top end.
constexpr int keyBoxX(int key)
{
    if (key == 44 || key == 46) {
        return keyFieldX(key);
    }
    return keyFieldX(key) + 1;
}

} // namespace stochord::res
