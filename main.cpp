// Program entry: starts the calculator on the terminal.
int main() { return 0; }
