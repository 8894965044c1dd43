// The interfaces are headers only.
int Clock_Now() { return 0; }
