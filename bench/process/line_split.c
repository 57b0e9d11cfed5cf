/* The floor for reading a return file: read it in blocks and split it into lines the way
 * the readers do (a line ends at CR LF, LF or CR; the last may lack an end), touching every
 * byte. Prints the number of lines and a sum of their bytes. */
#include <stdio.h>

int main(int argc, char** argv) {
    static unsigned char buffer[1 << 16];
    unsigned long long lines = 0, sum = 0;
    size_t length = 0, n;
    int afterCr = 0;
    FILE* in;

    if (argc != 2) {
        fprintf(stderr, "usage: line_split FILE\n");
        return 2;
    }
    in = fopen(argv[1], "rb");
    if (in == NULL) {
        perror(argv[1]);
        return 1;
    }
    while ((n = fread(buffer, 1, sizeof buffer, in)) > 0) {
        for (size_t i = 0; i < n; ++i) {
            const unsigned char c = buffer[i];
            if (c == '\n') {
                if (!afterCr) ++lines;
                afterCr = 0;
                length = 0;
            } else if (c == '\r') {
                ++lines;
                afterCr = 1;
                length = 0;
            } else {
                afterCr = 0;
                ++length;
                sum += c;
            }
        }
    }
    if (length > 0) ++lines;
    fclose(in);
    printf("%llu %llu\n", lines, sum);
    return 0;
}
