// The zarn command-line tool.
int main() { return 0; }
