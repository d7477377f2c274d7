int main() { return 0; }  // placeholder until the windows land
