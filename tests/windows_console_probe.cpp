// A program for the test of the console window: it gives its console a state
// a user might have (a tall buffer with text in it, the window partway
// down, the cursor below the text), runs the program named on its command
// line in the same console, and writes the console's state before and after
// to a report file, line by line as it goes:
//   palette settable|fixed    whether this console takes a colour table
//   blue RRGGBB               the console's colour 1 before the run
//   before <state>
//   after <state>
//   status <exit status>
// Usage: windows_console_probe REPORT PROGRAM
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Size, window, cursor, colour table and a checksum of the buffer's text
// and attributes: what the program must leave as it found.
std::string state(HANDLE out) {
  CONSOLE_SCREEN_BUFFER_INFOEX ex{};
  ex.cbSize = sizeof ex;
  if (!GetConsoleScreenBufferInfoEx(out, &ex)) return "unreadable";
  char line[512];
  int n =
      std::snprintf(line, sizeof line, "size %dx%d window %d,%d-%d,%d cursor %d,%d colours",
                    ex.dwSize.X, ex.dwSize.Y, ex.srWindow.Left, ex.srWindow.Top, ex.srWindow.Right,
                    ex.srWindow.Bottom, ex.dwCursorPosition.X, ex.dwCursorPosition.Y);
  for (COLORREF c : ex.ColorTable) n += std::snprintf(line + n, sizeof line - n, " %06lx", c);
  unsigned long sum = 0;
  CHAR_INFO row[512];
  for (SHORT y = 0; y < ex.dwSize.Y; ++y) {
    SMALL_RECT r{0, y, static_cast<SHORT>(ex.dwSize.X - 1), y};
    if (!ReadConsoleOutputW(out, row, COORD{ex.dwSize.X, 1}, COORD{0, 0}, &r)) continue;
    for (SHORT x = 0; x < ex.dwSize.X; ++x) {
      sum = sum * 31 + row[x].Char.UnicodeChar * 7 + row[x].Attributes;
    }
  }
  std::snprintf(line + n, sizeof line - n, " text %08lx", sum);
  return line;
}

// Whether the console takes a new colour table: one entry changed, read
// back, and put back.
bool palette_settable(HANDLE out) {
  CONSOLE_SCREEN_BUFFER_INFOEX ex{};
  ex.cbSize = sizeof ex;
  if (!GetConsoleScreenBufferInfoEx(out, &ex)) return false;
  SMALL_RECT window = ex.srWindow;
  COORD size = ex.dwSize;
  COLORREF was = ex.ColorTable[13];
  ex.ColorTable[13] = was ^ 0x010101;
  SetConsoleScreenBufferInfoEx(out, &ex);
  CONSOLE_SCREEN_BUFFER_INFOEX now{};
  now.cbSize = sizeof now;
  GetConsoleScreenBufferInfoEx(out, &now);
  bool took = now.ColorTable[13] != was;
  now.ColorTable[13] = was;
  SetConsoleScreenBufferInfoEx(out, &now);
  SetConsoleScreenBufferSize(out, size);
  SetConsoleWindowInfo(out, TRUE, &window);
  return took;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  FILE* report = std::fopen(argv[1], "w");
  if (!report) return 2;
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);

  // 200 rows of buffer, 60 written, the 25-row window over rows 20-44 and
  // the cursor at row 60: scrollback above and below the window.
  SetConsoleScreenBufferSize(out, COORD{80, 200});
  for (SHORT y = 0; y < 60; ++y) {
    char text[81];
    std::snprintf(text, sizeof text, "probe row %d: text the user had in the console", y);
    DWORD written;
    WriteConsoleOutputCharacterA(out, text, static_cast<DWORD>(std::strlen(text)), COORD{0, y},
                                 &written);
    FillConsoleOutputAttribute(out, static_cast<WORD>(0x07 + (y % 3)), 80, COORD{0, y}, &written);
  }
  SetConsoleCursorPosition(out, COORD{0, 60});
  SMALL_RECT window{0, 20, 79, 44};
  SetConsoleWindowInfo(out, TRUE, &window);

  std::fprintf(report, "palette %s\n", palette_settable(out) ? "settable" : "fixed");
  CONSOLE_SCREEN_BUFFER_INFOEX ex{};
  ex.cbSize = sizeof ex;
  GetConsoleScreenBufferInfoEx(out, &ex);
  COLORREF blue = ex.ColorTable[1];
  std::fprintf(report, "blue %02x%02x%02x\n", GetRValue(blue), GetGValue(blue), GetBValue(blue));
  std::fprintf(report, "before %s\n", state(out).c_str());
  std::fflush(report);

  std::string command = "\"" + std::string(argv[2]) + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  DWORD status = 255;
  if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                     &pi)) {
    WaitForSingleObject(pi.hProcess, INFINITE);
    GetExitCodeProcess(pi.hProcess, &status);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  std::fprintf(report, "after %s\n", state(out).c_str());
  std::fprintf(report, "status %s\n", std::to_string(status).c_str());
  std::fclose(report);
  return 0;
}
