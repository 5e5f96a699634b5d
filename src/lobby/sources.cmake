# sources of src/lobby
