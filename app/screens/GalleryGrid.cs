using System.Collections.Generic;

namespace AppScreens
{
    // The gallery's grid: two cells a row, the new-movie slot first, then the movies from the last
    // of the list to the first. Cells are indices into the list of valid movies.
    public static class GalleryGrid
    {
        public const int NewMovieCell = -1;
        public const int NoCell = -2;

        public static int RowCount(int movies) { return (movies + 2) / 2; }

        public static int LeftCell(int row, int movies) { return row == 0 ? NewMovieCell : movies - 2 * row; }

        public static int RightCell(int row, int movies) { return 2 * row < movies ? movies - 2 * row - 1 : NoCell; }

        // The movie id a cell shows, or the cell's own marker.
        public static int IdAt(int cell, IList<int> ids) { return cell >= 0 ? ids[cell] : cell; }
    }
}
